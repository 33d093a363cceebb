// The requests on one libcurl handle: the connection, TLS session and authentication method
// carry over from one request to the next, which is what makes thousands of PUTs quick.
#include "sync/dav_client.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "host/common/command_line.h"

namespace qm {

std::atomic<bool> gSyncStopRequested{false};

namespace {

CURL* Handle(void* curl) { return static_cast<CURL*>(curl); }

size_t TakeBody(char* data, size_t size, size_t count, void* answer) {
  static_cast<DavAnswer*>(answer)->body.append(data, size * count);
  return size * count;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  return text;
}

bool StartsWithName(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  }
  return true;
}

size_t TakeHeader(char* data, size_t size, size_t count, void* answer) {
  const std::string_view line(data, size * count);
  auto* taken = static_cast<DavAnswer*>(answer);
  // A new status line (after a 100 Continue or an authentication round) starts the headers anew.
  if (line.rfind("HTTP/", 0) == 0) {
    taken->etag.clear();
    taken->location.clear();
  } else if (StartsWithName(line, "etag")) {
    taken->etag = Trimmed(line.substr(5));
  } else if (StartsWithName(line, "location")) {
    taken->location = Trimmed(line.substr(9));
  }
  return size * count;
}

// What the progress callback watches: a stop asked for, and time without a byte either way.
struct Watch {
  long timeoutSeconds;
  curl_off_t lastCount = -1;
  std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
  bool timedOut = false;
};

// libcurl calls it at least once a second while a request lasts.
int Progress(void* data, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  if (gSyncStopRequested.load()) return 1;
  auto* watch = static_cast<Watch*>(data);
  const auto now = std::chrono::steady_clock::now();
  if (received + sent != watch->lastCount) {
    watch->lastCount = received + sent;
    watch->lastChange = now;
  } else if (now - watch->lastChange >= std::chrono::seconds(watch->timeoutSeconds)) {
    watch->timedOut = true;
    return 1;
  }
  return 0;
}

// Why a request got no answer, as a user reads it.
std::string Reason(CURLcode code, const char* detail, long timeoutSeconds) {
  const std::string more = detail[0] != '\0' ? std::string(" (") + detail + ")" : "";
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "the host name is not known" + more;
    case CURLE_COULDNT_CONNECT:
      return "cannot connect: the server is down or does not listen there" + more;
    case CURLE_OPERATION_TIMEDOUT:
      return "no answer within " + std::to_string(timeoutSeconds) + " seconds";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return "the server's certificate cannot be verified" + more +
             "; --ca-file names the authority of a private certificate";
    case CURLE_SSL_CONNECT_ERROR:
      return "no TLS connection" + more;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return "the connection was broken off in the middle of an answer" + more;
    case CURLE_ABORTED_BY_CALLBACK:
      return "stopped";
    default:
      return curl_easy_strerror(code) + more;
  }
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void Add(const std::string& line) {
    curl_slist* longer = curl_slist_append(list, line.c_str());
    if (longer == nullptr) throw std::bad_alloc();
    list = longer;
  }
};

}  // namespace

DavClient::DavClient(const DavConnection& connection)
    : curl_(curl_easy_init()), connection_(connection) {
  if (curl_ == nullptr) throw CommandFailure(connection.server + ": cannot start libcurl");
}

DavClient::~DavClient() {
  curl_easy_cleanup(Handle(curl_));
  // The password leaves no copy of ours behind in memory.
  std::memset(connection_.password.data(), 0, connection_.password.size());
}

DavAnswer DavClient::Send(std::string_view method, const std::string& url,
                          const std::vector<std::string>& headers, const std::string& body) {
  if (gSyncStopRequested.load()) throw CommandFailure(connection_.server + ": stopped");
  CURL* curl = Handle(curl_);
  // A reset keeps the open connection and the TLS session; every option is set again below.
  curl_easy_reset(curl);
  DavAnswer answer;
  char detail[CURL_ERROR_SIZE] = "";
  const std::string verb(method);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connection_.timeoutSeconds);
  // Slow is no byte at all for the whole timeout, in either direction.
  Watch watch{connection_.timeoutSeconds};
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, TakeHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quillmark/" QUILLMARK_VERSION);
  if (!connection_.caFile.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, connection_.caFile.c_str());
  if (!connection_.user.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, connection_.user.c_str());
  if (!connection_.password.empty()) {
    curl_easy_setopt(curl, CURLOPT_PASSWORD, connection_.password.c_str());
  } else if (!connection_.netrcFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    curl_easy_setopt(curl, CURLOPT_NETRC_FILE, connection_.netrcFile.c_str());
  }
  // Basic over TLS once the server is known to take it; until then whatever it offers, which
  // costs a round of asking on the first request only.
  curl_easy_setopt(curl, CURLOPT_HTTPAUTH,
                   authenticationKnown_ ? CURLAUTH_BASIC : CURLAUTH_BASIC | CURLAUTH_DIGEST);
  HeaderList headerList;
  // Without this, libcurl waits for a "100 Continue" that some servers never send.
  headerList.Add("Expect:");
  for (const std::string& line : headers) headerList.Add(line);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.list);
  if (verb == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
    if (!body.empty() || verb == "PUT") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
  }
  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_ABORTED_BY_CALLBACK && watch.timedOut) code = CURLE_OPERATION_TIMEDOUT;
  if (code != CURLE_OK) {
    throw CommandFailure(connection_.server + ": " +
                         Reason(code, detail, connection_.timeoutSeconds));
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  if (!authenticationKnown_ && answer.status != 401) {
    long used = 0;
    curl_easy_getinfo(curl, CURLINFO_HTTPAUTH_AVAIL, &used);
    authenticationKnown_ = used == 0 || (used & CURLAUTH_BASIC) != 0;
  }
  return answer;
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  if (host.rfind("127.", 0) != 0) return false;
  return host.find_first_not_of("0123456789.") == std::string_view::npos;
}

}  // namespace qm
