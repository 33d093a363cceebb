// What sync does with one event, from what it knows of it: whether the tree has it (and its
// content), what the state recorded of the last write, what the collection's listing says
// (its ETag), and, where the ETag is not the recorded one, what the server holds. The rules,
// the whole of the sync's policy, in one function without any input or output:
//
//   the tree has it, recorded:
//     gone from the server        kept gone (deleted there by someone), made again by --force
//     the recorded ETag           nothing when the content is the same, else updated
//     another ETag                fetched first; the tree's content there: recorded as it
//                                 is; the content last written: updated; anything else: kept
//                                 (changed on the server), overwritten by --force
//   the tree has it, not recorded:
//     not on the server           created
//     on the server               fetched first; ours (our mark) with the tree's content:
//                                 recorded; anything else kept, overwritten by --force
//   recorded, the tree has it no more:
//     gone from the server        forgotten
//     the recorded ETag           deleted
//     another ETag                fetched first; the content last written: deleted; anything
//                                 else kept, deleted by --force
// Every write is conditional: If-Match on the ETag the server gave, If-None-Match: * to create.
#pragma once

#include <optional>
#include <string>

#include "sync/event_resources.h"
#include "sync/sync_state.h"

namespace qm {

struct EventFacts {
  std::optional<std::string> treeContent;  // none: the tree has it no more
  std::optional<RecordedEvent> recorded;
  std::optional<std::string> serverEtag;  // none: not in the collection
  std::optional<StoredEvent> fetched;     // what the server holds, once fetched
  bool force = false;
};

enum class SyncStep {
  kNothing,
  kFetch,        // GET the event, then decide again
  kCreate,       // PUT, If-None-Match: *
  kUpdate,       // PUT, If-Match: the server's ETag
  kDelete,       // DELETE, If-Match: the server's ETag
  kRecord,       // the server holds the tree's content already: record its ETag
  kForget,       // gone from the server and from the tree
  kKeepChanged,  // changed on the server since sync wrote it
  kKeepDeleted,  // deleted on the server since sync wrote it
  kKeepForeign,  // the server has an event at our name that sync did not write
};

SyncStep DecideStep(const EventFacts& facts);

// True for the steps that leave the collection other than the tree has it.
inline bool IsKept(SyncStep step) {
  return step == SyncStep::kKeepChanged || step == SyncStep::kKeepDeleted ||
         step == SyncStep::kKeepForeign;
}

}  // namespace qm
