// What sync last wrote to one collection: for each event it made there, its UID, the name of
// its resource, the ETag the server gave it and its content (event_resources.h). One file per
// collection under $XDG_STATE_HOME/quillmark/ (~/.local/state/quillmark/), mode 0600:
//
//   quillmark sync state 1
//   collection<TAB>URL                   the collection, without user or password
//   event<TAB>UID<TAB>NAME<TAB>ETAG<TAB>CONTENT     one line per event
//
// A field's %, TAB, CR and LF are written %25, %09, %0D, %0A. The file is replaced whole
// (a new file, synced, renamed over it) or not at all. Between two such saves each write to
// the server is appended at once to FILE.journal as
//   event<TAB>UID<TAB>NAME<TAB>ETAG<TAB>CONTENT   or   forget<TAB>UID
// so that a run broken off at any moment has recorded every write the server took; a load
// reads the file, then the journal over it (a last line without its LF is a write cut short,
// and left out). FILE.lock, held while a run lasts, keeps two runs on one collection apart.
#pragma once

#include <map>
#include <string>

namespace qm {

struct RecordedEvent {
  std::string name;  // the resource's name in the collection
  std::string etag;  // "" when the server gave none
  std::string content;
};

class SyncState {
 public:
  // The state of the collection at url, in directory (made, 0700, when missing); takes the
  // lock, and throws CommandFailure when another run holds it or the file cannot be read.
  SyncState(const std::string& directory, const std::string& url);
  ~SyncState();
  SyncState(const SyncState&) = delete;
  SyncState& operator=(const SyncState&) = delete;

  const std::map<std::string, RecordedEvent>& events() const { return events_; }
  const std::string& path() const { return path_; }

  // Each recorded at once in the journal.
  void Record(const std::string& uid, const RecordedEvent& event);
  void Forget(const std::string& uid);
  // The whole state into the file, and the journal emptied; CommandFailure when it cannot be.
  void Save();

 private:
  void Append(const std::string& line);
  void ReadLines(const std::string& file, bool journal);

  std::string url_;
  std::string path_;
  int lockDescriptor_ = -1;
  int journalDescriptor_ = -1;
  bool changed_ = false;
  std::map<std::string, RecordedEvent> events_;
};

// The directory of the state files: $XDG_STATE_HOME/quillmark, else $HOME/.local/state/quillmark
// (an XDG_STATE_HOME that is not an absolute path counts as unset, as the XDG rules say).
std::string StateDirectory();
// The state file's name for a collection: "sync-HOST-HASH.state", HASH of the whole URL.
std::string StateFileName(const std::string& url);

}  // namespace qm
