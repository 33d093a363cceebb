// quillmark sync: the command line, the calendar of the tree (from the export command itself),
// the collection's listing, and the steps of sync_plan.h carried out one request at a time,
// each write recorded in the state as soon as the server took it.
#include "sync/sync_command.h"

#include <curl/curl.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "commands/commands.h"
#include "host/common/command_line.h"
#include "sync/credentials.h"
#include "sync/dav_client.h"
#include "sync/event_resources.h"
#include "sync/multistatus.h"
#include "sync/sync_plan.h"
#include "sync/sync_state.h"

namespace qm {

namespace {

constexpr const char* kHelp =
    "Usage: quillmark sync [OPTION]... URL DIR|GEDFILE\n"
    "Keeps the CalDAV calendar collection at URL holding the family's events of a PAF\n"
    "database (the directory DIR) or a GEDCOM file (GEDFILE), one way: events new in\n"
    "the tree are created, changed ones updated, and those sync made that the tree has\n"
    "no more deleted. No other event of the collection is touched, nor one changed on\n"
    "the server since sync last wrote it (unless --force). A collection that does not\n"
    "exist is made. Nothing in DIR, or beside GEDFILE, is written.\n"
    "\n"
    "  -l, --list LIST ...  the lists, --remind, --home and every other option of\n"
    "                       quillmark export that chooses the events or their words\n"
    "                       (quillmark export --help)\n"
    "      --user NAME      the user name (also taken from URL, https://NAME@host/...)\n"
    "      --password-command CMD\n"
    "                       run CMD (by /bin/sh) for the password, its first output\n"
    "                       line, e.g. \"pass show dav\" or \"secret-tool lookup dav anna\";\n"
    "                       without it the password is read from $NETRC or ~/.netrc\n"
    "      --ca-file FILE   trust the certificate authority in FILE (a private server)\n"
    "      --insecure-http  allow plain http:// to another machine than this one\n"
    "      --timeout SECONDS  give up on a server that sends nothing for SECONDS\n"
    "                       (1 to 3600, default 30)\n"
    "      --dry-run        say what would be done, and write nothing\n"
    "      --force          overwrite, make again or delete events changed on the\n"
    "                       server since sync last wrote them\n"
    "  -v, --verbose        say each event created, updated or deleted\n"
    "  -h, --help           show this help\n"
    "\n"
    "What sync last wrote to a collection is kept in one file for it under\n"
    "$XDG_STATE_HOME/quillmark (~/.local/state/quillmark). Exit status: 0 when the\n"
    "collection holds the tree's events, 1 when something failed or an event was kept.\n";

struct SyncOptions {
  std::string url;
  std::string database;
  std::string user;
  std::string passwordCommand;
  std::string caFile;
  bool insecureHttp = false;
  bool dryRun = false;
  bool force = false;
  bool verbose = false;
  bool help = false;
  long timeout = 30;
  std::vector<std::string> exportArguments;
};

// Sync's own options, beside export's: codes above any of export's.
enum : int {
  kUser = 1000,
  kPasswordCommand,
  kCaFile,
  kInsecureHttp,
  kTimeout,
  kDryRun,
  kForce,
  kVerbose,
  kHelp_,
};

const option kSyncOptions[] = {{"user", required_argument, nullptr, kUser},
                               {"password-command", required_argument, nullptr, kPasswordCommand},
                               {"ca-file", required_argument, nullptr, kCaFile},
                               {"insecure-http", no_argument, nullptr, kInsecureHttp},
                               {"timeout", required_argument, nullptr, kTimeout},
                               {"dry-run", no_argument, nullptr, kDryRun},
                               {"force", no_argument, nullptr, kForce},
                               {"verbose", no_argument, nullptr, kVerbose},
                               {"help", no_argument, nullptr, kHelp_}};

// Export's options that choose what the calendar is, not where it goes.
bool IsOutputOption(std::string_view name) {
  return name == "format" || name == "output" || name == "bom" || name == "help";
}

SyncOptions ParseSyncOptions(const std::vector<std::string>& arguments) {
  const ExportOptionTable exportTable = ExportOptionsOfTheCommandLine();
  std::vector<option> table(std::begin(kSyncOptions), std::end(kSyncOptions));
  std::map<int, const option*> exportCodes;
  for (const option* entry = exportTable.longOptions; entry->name != nullptr; ++entry) {
    if (std::string_view(entry->name) == "help") continue;
    table.push_back(*entry);
    exportCodes[entry->val] = entry;
  }
  table.push_back({nullptr, 0, nullptr, 0});
  // Export's short options with their values, but for -f, -o and -h, which sync answers itself.
  std::string shortOptions = "vh";
  for (const char* c = exportTable.shortOptions; *c != '\0'; ++c) {
    if (*c == ':') continue;
    if (std::string_view("foh").find(*c) != std::string_view::npos) {
      if (c[1] == ':') ++c;
      continue;
    }
    shortOptions += *c;
    if (c[1] == ':') shortOptions += ':';
  }
  SyncOptions options;
  const std::vector<std::string> operands =
      ParseOptions(arguments, shortOptions.c_str(), table.data(), [&](int code, const char* value) {
        switch (code) {
          case kUser:
            options.user = value;
            return;
          case kPasswordCommand:
            options.passwordCommand = value;
            return;
          case kCaFile:
            options.caFile = value;
            return;
          case kInsecureHttp:
            options.insecureHttp = true;
            return;
          case kTimeout:
            options.timeout = NumberOption("timeout", value, 1, 3600);
            return;
          case kDryRun:
            options.dryRun = true;
            return;
          case kForce:
            options.force = true;
            return;
          case 'v':
          case kVerbose:
            options.verbose = true;
            return;
          case 'h':
          case kHelp_:
            options.help = true;
            return;
          default:
            break;
        }
        // One of export's, by its long name or its short letter (the same code).
        const auto found = exportCodes.find(code);
        const option* entry = found != exportCodes.end() ? found->second : nullptr;
        if (entry == nullptr) throw UsageError("an option sync does not take");
        if (IsOutputOption(entry->name)) {
          throw UsageError(std::string("--") + entry->name +
                           " is not taken: sync writes the events to the collection");
        }
        options.exportArguments.push_back(std::string("--") + entry->name +
                                          (value != nullptr ? std::string("=") + value : ""));
      });
  if (options.help) return options;
  if (operands.size() < 2) {
    throw UsageError(operands.empty() ? "the collection's URL and the database are missing"
                                      : "the database (a directory or a GEDCOM file) is missing");
  }
  if (operands.size() > 2)
    throw UsageError("one collection and one database only: '" + operands[2] + "'");
  options.url = operands[0];
  options.database = operands[1];
  return options;
}

// The collection's URL without user or password, ending in a slash, and its server's origin.
struct Collection {
  std::string url;
  std::string path;  // decoded
  std::string server;
  std::string user;  // from the URL
};

Collection CheckedCollection(const SyncOptions& options) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
  if (parsed == nullptr) throw std::bad_alloc();
  if (curl_url_set(parsed.get(), CURLUPART_URL, options.url.c_str(), 0) != CURLUE_OK) {
    throw UsageError("'" + options.url + "' is not a URL (https://host/path/)");
  }
  auto part = [&](CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), which, &text, flags) != CURLUE_OK) return std::string();
    std::string copy = text;
    curl_free(text);
    return copy;
  };
  const std::string scheme = part(CURLUPART_SCHEME);
  const std::string host = part(CURLUPART_HOST);
  if (scheme != "https" && scheme != "http") {
    throw UsageError("the collection's URL must be https:// (or http:// on this machine)");
  }
  if (!part(CURLUPART_PASSWORD).empty()) {
    throw UsageError(
        "no password in the URL: a command line is seen by others (--password-command or "
        "~/.netrc)");
  }
  if (scheme == "http" && !IsLoopbackHost(host) && !options.insecureHttp) {
    throw UsageError("plain http:// to " + host +
                     " would send the password and the family's dates in the clear: use "
                     "https://, or --insecure-http");
  }
  Collection collection;
  collection.user = part(CURLUPART_USER, CURLU_URLDECODE);
  curl_url_set(parsed.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_FRAGMENT, nullptr, 0);
  curl_url_set(parsed.get(), CURLUPART_QUERY, nullptr, 0);
  std::string path = part(CURLUPART_PATH);
  if (path.empty() || path.back() != '/') path += '/';
  curl_url_set(parsed.get(), CURLUPART_PATH, path.c_str(), 0);
  collection.url = part(CURLUPART_URL);
  collection.path = DecodedPath(path);
  const std::string port = part(CURLUPART_PORT);
  collection.server = scheme + "://" + host + (port.empty() ? "" : ":" + port);
  return collection;
}

// A resource's name for an event: its UID where that is plain enough for a URL and a file
// name on any server, else a hash of it.
std::string ResourceName(const std::string& uid) {
  const bool plain = !uid.empty() && uid.size() <= 200 && uid[0] != '.' &&
                     uid.find_first_not_of(
                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                         "0123456789.-_@") == std::string::npos;
  if (plain) return uid + ".ics";
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : uid) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  std::string name = "quillmark-";
  for (int i = 0; i < 16; ++i) name += "0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
  return name + ".ics";
}

std::string XmlText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

constexpr const char* kListing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getetag/></d:prop>"
    "</d:propfind>\n";

// The status line's words for the messages.
std::string StatusText(long status) {
  static const std::map<long, const char*> kTexts = {{400, "Bad Request"},
                                                     {401, "Unauthorized"},
                                                     {403, "Forbidden"},
                                                     {404, "Not Found"},
                                                     {405, "Method Not Allowed"},
                                                     {409, "Conflict"},
                                                     {412, "Precondition Failed"},
                                                     {413, "Payload Too Large"},
                                                     {415, "Unsupported Media Type"},
                                                     {500, "Internal Server Error"},
                                                     {502, "Bad Gateway"},
                                                     {503, "Service Unavailable"},
                                                     {504, "Gateway Timeout"},
                                                     {507, "Insufficient Storage"}};
  const auto found = kTexts.find(status);
  return std::to_string(status) + (found != kTexts.end() ? std::string(" ") + found->second : "");
}

class Syncer {
 public:
  Syncer(const SyncOptions& options, const Collection& collection, DavClient& client,
         std::ostream& out, std::ostream& err)
      : options_(options), collection_(collection), client_(client), out_(out), err_(err) {}

  int Run(const SplitCalendar& calendar) {
    const std::optional<std::map<std::string, std::string>> listing = List(true, calendar);
    std::optional<SyncState> state;
    state.emplace(StateDirectory(), collection_.url);
    try {
      Steps(calendar, listing.value_or(std::map<std::string, std::string>()), *state);
      FillMissingEtags(*state);
    } catch (...) {
      if (!options_.dryRun) state->Save();
      throw;
    }
    if (!options_.dryRun) state->Save();
    Report();
    return kept_ + failed_ == 0 ? 0 : kFailureStatus;
  }

 private:
  // Fails on the statuses that end the run: the server refuses the user, is full, fails, or
  // sends the request elsewhere.
  void CheckRunGoesOn(const DavAnswer& answer, const std::string& what) const {
    const long status = answer.status;
    const std::string server = client_.server();
    if (status == 401) {
      throw CommandFailure(
          server + " refuses the credentials (401 Unauthorized)" +
          (options_.passwordCommand.empty()
               ? std::string(": check the netrc (") + NetrcFile() + ") or give --password-command"
               : std::string(": check the password command's password")));
    }
    if (status == 403 && answer.body.find("no-uid-conflict") == std::string::npos) {
      throw CommandFailure(server + " forbids " + what + " (403 Forbidden): may the user write " +
                           collection_.url + "?");
    }
    if (status == 507) {
      throw CommandFailure(server + " is full (507 Insufficient Storage) at " + what + ": " +
                           Done() + "; the next run goes on from there");
    }
    if (status >= 500) {
      throw CommandFailure(server + " fails at " + what + " (" + StatusText(status) + ")");
    }
    if (status >= 300 && status < 400) {
      throw CommandFailure(server + " sends " + what + " elsewhere (" + std::to_string(status) +
                           (answer.location.empty() ? ")" : ") to " + answer.location) +
                           ": give the collection's own URL");
    }
  }

  std::string Done() const {
    return std::to_string(created_) + " created, " + std::to_string(updated_) + " updated, " +
           std::to_string(deleted_) + " deleted";
  }

  // The collection's resources, name to ETag; nullopt for a collection not made yet (a dry
  // run's). Makes the collection when it is missing, on the first listing.
  std::optional<std::map<std::string, std::string>> List(bool first,
                                                         const SplitCalendar& calendar) {
    DavAnswer answer =
        client_.Send("PROPFIND", collection_.url,
                     {"Depth: 1", "Content-Type: application/xml; charset=utf-8"}, kListing);
    if (answer.status == 404 && first) {
      if (options_.dryRun) {
        out_ << "would make the calendar collection " << collection_.url << "\n";
        return std::nullopt;
      }
      MakeCollection(calendar.calendarName);
      return std::map<std::string, std::string>();
    }
    CheckRunGoesOn(answer, "the listing of the collection");
    if (answer.status != 207) {
      throw CommandFailure(client_.server() + " does not list the collection " + collection_.url +
                           " (" + StatusText(answer.status) + "): is it a CalDAV server?");
    }
    std::string error;
    const std::optional<std::vector<DavResource>> resources = ReadMultistatus(answer.body, error);
    if (!resources) {
      throw CommandFailure(client_.server() + ": the listing of the collection cannot be read (" +
                           error + "): the answer was cut short or is not WebDAV's");
    }
    std::map<std::string, std::string> names;
    bool calendar_ = false;
    for (const DavResource& resource : *resources) {
      std::string path = resource.path;
      if (path == collection_.path || path + "/" == collection_.path) {
        if (resource.kind == ResourceKind::kCalendar) calendar_ = true;
        if (resource.kind == ResourceKind::kAddressBook) {
          throw CommandFailure(collection_.url +
                               " is an address book (CardDAV): sync writes calendar events");
        }
        continue;
      }
      if (path.compare(0, collection_.path.size(), collection_.path) != 0) continue;
      const std::string name = path.substr(collection_.path.size());
      if (name.empty() || name.find('/') != std::string::npos) continue;
      names[name] = resource.etag;
    }
    if (first && !calendar_) {
      throw CommandFailure(collection_.url + " is not a calendar collection (CalDAV)");
    }
    return names;
  }

  void MakeCollection(const std::string& name) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop>"
        "<d:displayname>" +
        XmlText(name) +
        "</d:displayname><c:supported-calendar-component-set><c:comp name=\"VEVENT\"/>"
        "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>\n";
    const DavAnswer answer = client_.Send("MKCALENDAR", collection_.url,
                                          {"Content-Type: application/xml; charset=utf-8"}, body);
    CheckRunGoesOn(answer, "making the collection");
    if (answer.status != 201) {
      throw CommandFailure(client_.server() + " did not make the calendar collection " +
                           collection_.url + " (" + StatusText(answer.status) + ")");
    }
    out_ << "made the calendar collection " << collection_.url << "\n";
  }

  void Steps(const SplitCalendar& calendar, const std::map<std::string, std::string>& listing,
             SyncState& state) {
    std::set<std::string> seen;
    for (const EventResource& event : calendar.events) {
      if (event.uid.empty() || !seen.insert(event.uid).second) {
        err_ << "quillmark: sync: left out an event without a UID of its own: " << event.summary
             << "\n";
        continue;
      }
      const auto recorded = state.events().find(event.uid);
      EventFacts facts;
      facts.treeContent = event.content;
      if (recorded != state.events().end()) facts.recorded = recorded->second;
      Step(event.uid, facts, &event, listing, state);
    }
    // Those sync made that the tree has no more: a copy, as the state changes on the way.
    const std::map<std::string, RecordedEvent> recorded = state.events();
    for (const auto& [uid, event] : recorded) {
      if (seen.count(uid) != 0) continue;
      EventFacts facts;
      facts.recorded = event;
      Step(uid, facts, nullptr, listing, state);
    }
  }

  void Step(const std::string& uid, EventFacts facts, const EventResource* event,
            const std::map<std::string, std::string>& listing, SyncState& state) {
    if (gSyncStopRequested.load()) {
      throw CommandFailure(client_.server() + ": stopped: " + Done() +
                           "; the next run goes on from there");
    }
    const std::string name = facts.recorded ? facts.recorded->name : ResourceName(uid);
    const std::string url = collection_.url + name;
    facts.force = options_.force;
    if (const auto found = listing.find(name); found != listing.end()) {
      facts.serverEtag = found->second;
    }
    SyncStep step = DecideStep(facts);
    if (step == SyncStep::kFetch) {
      const DavAnswer answer = client_.Send("GET", url, {}, "");
      CheckRunGoesOn(answer, "reading " + name);
      if (answer.status == 404) {
        facts.serverEtag.reset();
      } else if (answer.status == 200) {
        if (!answer.etag.empty()) facts.serverEtag = answer.etag;
        facts.fetched = ReadStoredEvent(answer.body);
      } else {
        facts.fetched = StoredEvent{};
      }
      step = DecideStep(facts);
    }
    const std::string label =
        (event != nullptr && !event->summary.empty() ? event->summary + " (" + uid + ")" : uid);
    switch (step) {
      case SyncStep::kNothing:
      case SyncStep::kFetch:
        return;
      case SyncStep::kRecord:
        if (!options_.dryRun) state.Record(uid, {name, *facts.serverEtag, *facts.treeContent});
        return;
      case SyncStep::kForget:
        if (!options_.dryRun) state.Forget(uid);
        return;
      case SyncStep::kKeepChanged:
        Keep(label, event != nullptr ? "changed on the server since sync wrote it; --force "
                                       "overwrites it"
                                     : "no more in the tree, but changed on the server since "
                                       "sync wrote it; --force deletes it");
        return;
      case SyncStep::kKeepDeleted:
        Keep(label, "deleted on the server since sync wrote it; --force makes it again");
        return;
      case SyncStep::kKeepForeign:
        Keep(label, "the collection has another event at " + name +
                        " that sync did not write; --force replaces it");
        return;
      case SyncStep::kCreate:
      case SyncStep::kUpdate:
        Put(uid, name, url, step, facts, *event, label, state);
        return;
      case SyncStep::kDelete:
        Delete(uid, url, facts, label, state);
        return;
    }
  }

  void Keep(const std::string& label, const std::string& why) {
    ++kept_;
    err_ << "quillmark: sync: kept " << label << ": " << why << "\n";
  }

  void Say(const char* doing, const std::string& label) {
    if (options_.dryRun) {
      out_ << "would " << doing << " " << label << "\n";
    } else if (options_.verbose) {
      out_ << doing << " " << label << "\n";
    }
  }

  void Put(const std::string& uid, const std::string& name, const std::string& url, SyncStep step,
           const EventFacts& facts, const EventResource& event, const std::string& label,
           SyncState& state) {
    const bool create = step == SyncStep::kCreate;
    if (options_.dryRun) {
      create ? ++created_ : ++updated_;
      Say(create ? "create" : "update", label);
      return;
    }
    std::vector<std::string> headers = {"Content-Type: text/calendar; charset=utf-8"};
    headers.push_back(create ? std::string("If-None-Match: *") : "If-Match: " + *facts.serverEtag);
    const DavAnswer answer = client_.Send("PUT", url, headers, event.text);
    CheckRunGoesOn(answer, "writing " + name);
    if (answer.status == 412) {
      Keep(label, create ? "made on the server by another client meanwhile"
                         : "changed on the server by another client meanwhile");
      return;
    }
    if (answer.status != 201 && answer.status != 204 && answer.status != 200) {
      ++failed_;
      err_ << "quillmark: sync: " << client_.server() << " refuses " << label << " ("
           << StatusText(answer.status)
           << (answer.body.find("no-uid-conflict") != std::string::npos
                   ? ": another event of the collection has its UID)"
                   : ")")
           << "\n";
      return;
    }
    state.Record(uid, {name, answer.etag, event.content});
    if (answer.etag.empty()) missingEtags_.insert(uid);
    create ? ++created_ : ++updated_;
    Say(create ? "created" : "updated", label);
  }

  void Delete(const std::string& uid, const std::string& url, const EventFacts& facts,
              const std::string& label, SyncState& state) {
    if (options_.dryRun) {
      ++deleted_;
      Say("delete", label);
      return;
    }
    const DavAnswer answer = client_.Send("DELETE", url, {"If-Match: " + *facts.serverEtag}, "");
    CheckRunGoesOn(answer, "deleting " + facts.recorded->name);
    if (answer.status == 412) {
      Keep(label, "changed on the server by another client meanwhile");
      return;
    }
    if (answer.status != 200 && answer.status != 204 && answer.status != 404) {
      ++failed_;
      err_ << "quillmark: sync: " << client_.server() << " does not delete " << label << " ("
           << StatusText(answer.status) << ")\n";
      return;
    }
    state.Forget(uid);
    ++deleted_;
    Say("deleted", label);
  }

  // A server that gave no ETag for a write (it changed the event as it stored it) gives it in
  // a listing.
  void FillMissingEtags(SyncState& state) {
    if (missingEtags_.empty()) return;
    const std::optional<std::map<std::string, std::string>> listing = List(false, {});
    for (const std::string& uid : missingEtags_) {
      RecordedEvent event = state.events().at(uid);
      const auto found = listing->find(event.name);
      if (found == listing->end() || found->second.empty()) continue;
      event.etag = found->second;
      state.Record(uid, event);
    }
  }

  void Report() {
    if (options_.dryRun) {
      out_ << "would create " << created_ << ", update " << updated_ << ", delete " << deleted_
           << (kept_ > 0 ? "; " + std::to_string(kept_) + " kept" : "") << "\n";
    } else if (created_ + updated_ + deleted_ > 0) {
      out_ << Done() << "\n";
    }
  }

  const SyncOptions& options_;
  const Collection& collection_;
  DavClient& client_;
  std::ostream& out_;
  std::ostream& err_;
  int created_ = 0;
  int updated_ = 0;
  int deleted_ = 0;
  int kept_ = 0;
  int failed_ = 0;
  std::set<std::string> missingEtags_;
};

}  // namespace

int RunSync(HostFileSystem& hostFiles, const std::vector<std::string>& arguments, std::ostream& out,
            std::ostream& err) {
  return RunReporting("sync", err, [&] {
    const SyncOptions options = ParseSyncOptions(arguments);
    if (options.help) {
      out << kHelp;
      return 0;
    }
    const Collection collection = CheckedCollection(options);
    // The tree's calendar, as export writes it.
    std::vector<std::string> exportCommand = {"export", "--format=ics"};
    exportCommand.insert(exportCommand.end(), options.exportArguments.begin(),
                         options.exportArguments.end());
    exportCommand.push_back("--");
    exportCommand.push_back(options.database);
    std::ostringstream calendarText;
    if (const int status = RunCommand(hostFiles, exportCommand, calendarText, err); status != 0) {
      return status;
    }
    const SplitCalendar calendar = SplitIntoEvents(calendarText.str());
    DavConnection connection;
    connection.server = collection.server;
    connection.user = !options.user.empty() ? options.user : collection.user;
    connection.caFile = options.caFile;
    connection.timeoutSeconds = options.timeout;
    if (!options.passwordCommand.empty()) {
      connection.password = PasswordFromCommand(options.passwordCommand);
    } else {
      connection.netrcFile = NetrcFile();
    }
    DavClient client(connection);
    std::memset(connection.password.data(), 0, connection.password.size());
    return Syncer(options, collection, client, out, err).Run(calendar);
  });
}

}  // namespace qm
