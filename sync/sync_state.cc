// The state file and its journal, with POSIX calls: the file's mode is set as it is made, so
// that it is never readable by others for a moment.
#include "sync/sync_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/common/command_line.h"

namespace qm {

namespace {

constexpr const char* kHeader = "quillmark sync state 1";

std::string Escaped(const std::string& field) {
  std::string text;
  for (char c : field) {
    switch (c) {
      case '%':
        text += "%25";
        break;
      case '\t':
        text += "%09";
        break;
      case '\r':
        text += "%0D";
        break;
      case '\n':
        text += "%0A";
        break;
      default:
        text += c;
    }
  }
  return text;
}

std::string Unescaped(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      const std::string code = field.substr(i + 1, 2);
      if (code == "25")
        text += '%';
      else if (code == "09")
        text += '\t';
      else if (code == "0D")
        text += '\r';
      else if (code == "0A")
        text += '\n';
      else
        text += field.substr(i, 3);
      i += 2;
    } else {
      text += field[i];
    }
  }
  return text;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(Unescaped(line.substr(start, tab - start)));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::string EventLine(const std::string& uid, const RecordedEvent& event) {
  return "event\t" + Escaped(uid) + "\t" + Escaped(event.name) + "\t" + Escaped(event.etag) + "\t" +
         Escaped(event.content) + "\n";
}

std::string Failure(const std::string& path, const char* doing) {
  return path + ": cannot " + doing + ": " + std::strerror(errno);
}

void WriteAll(int descriptor, const std::string& text, const std::string& path) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw CommandFailure(Failure(path, "write"));
    done += static_cast<size_t>(written);
  }
}

std::string HostOf(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
  if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  std::string safe;
  for (char c : host) {
    safe += std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' ? c : '_';
  }
  return safe;
}

}  // namespace

std::string StateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/quillmark";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    throw CommandFailure("neither XDG_STATE_HOME nor HOME names a directory for the sync state");
  }
  return std::string(home) + "/.local/state/quillmark";
}

std::string StateFileName(const std::string& url) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : url) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  std::string digits(16, '0');
  for (int i = 0; i < 16; ++i) digits[i] = "0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
  return "sync-" + HostOf(url) + "-" + digits + ".state";
}

SyncState::SyncState(const std::string& directory, const std::string& url) : url_(url) {
  // The directory and those above it, made as mkdir -p makes them, for this user only.
  for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    const std::string part = directory.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      throw CommandFailure(Failure(part, "make the directory"));
    }
    if (slash == std::string::npos) break;
  }
  path_ = directory + "/" + StateFileName(url);
  const std::string lock = path_ + ".lock";
  lockDescriptor_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockDescriptor_ < 0) throw CommandFailure(Failure(lock, "open"));
  if (::flock(lockDescriptor_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockDescriptor_);
    throw CommandFailure("another sync of " + url + " is running (" + lock + ")");
  }
  ReadLines(path_, false);
  ReadLines(path_ + ".journal", true);
}

SyncState::~SyncState() {
  if (journalDescriptor_ >= 0) ::close(journalDescriptor_);
  ::close(lockDescriptor_);
}

void SyncState::ReadLines(const std::string& file, bool journal) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return;
    throw CommandFailure(Failure(file, "read"));
  }
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  size_t start = 0;
  bool first = true;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    if (!journal && first) {
      first = false;
      if (line != kHeader) throw CommandFailure(file + ": not a state file of quillmark sync");
      continue;
    }
    const std::vector<std::string> fields = Fields(line);
    if (fields[0] == "event" && fields.size() == 5) {
      events_[fields[1]] = RecordedEvent{fields[2], fields[3], fields[4]};
      if (journal) changed_ = true;
    } else if (fields[0] == "forget" && fields.size() == 2) {
      events_.erase(fields[1]);
      if (journal) changed_ = true;
    } else if (fields[0] != "collection" && !journal) {
      throw CommandFailure(file + ": a line that is not sync's own");
    }
  }
}

void SyncState::Append(const std::string& line) {
  changed_ = true;
  if (journalDescriptor_ < 0) {
    const std::string journal = path_ + ".journal";
    journalDescriptor_ =
        ::open(journal.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (journalDescriptor_ < 0) throw CommandFailure(Failure(journal, "open"));
  }
  // One write(2) a line: a run stopped by a signal has written the line whole or not at all.
  WriteAll(journalDescriptor_, line, path_ + ".journal");
}

void SyncState::Record(const std::string& uid, const RecordedEvent& event) {
  events_[uid] = event;
  Append(EventLine(uid, event));
}

void SyncState::Forget(const std::string& uid) {
  if (events_.erase(uid) == 0) return;
  Append("forget\t" + Escaped(uid) + "\n");
}

void SyncState::Save() {
  if (!changed_) return;
  std::string text = std::string(kHeader) + "\ncollection\t" + Escaped(url_) + "\n";
  for (const auto& [uid, event] : events_) text += EventLine(uid, event);
  const std::string temporary = path_ + ".new";
  ::unlink(temporary.c_str());
  const int descriptor =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) throw CommandFailure(Failure(temporary, "make"));
  try {
    WriteAll(descriptor, text, temporary);
    if (::fsync(descriptor) != 0) throw CommandFailure(Failure(temporary, "write"));
  } catch (...) {
    ::close(descriptor);
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(descriptor);
  if (::rename(temporary.c_str(), path_.c_str()) != 0) {
    const std::string message = Failure(path_, "replace");
    ::unlink(temporary.c_str());
    throw CommandFailure(message);
  }
  const std::string directory = path_.substr(0, path_.rfind('/'));
  if (const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  // The journal only now: a run stopped between the rename and here reads it again over a
  // state that already holds it, which changes nothing.
  if (journalDescriptor_ >= 0) {
    ::close(journalDescriptor_);
    journalDescriptor_ = -1;
  }
  ::unlink((path_ + ".journal").c_str());
  changed_ = false;
}

}  // namespace qm
