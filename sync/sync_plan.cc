// The rules of sync_plan.h, in the order the header gives them.
#include "sync/sync_plan.h"

namespace qm {

SyncStep DecideStep(const EventFacts& facts) {
  const bool onServer = facts.serverEtag.has_value();
  const bool sameEtag = onServer && facts.recorded && !facts.recorded->etag.empty() &&
                        *facts.serverEtag == facts.recorded->etag;
  if (facts.treeContent) {
    const std::string& tree = *facts.treeContent;
    if (facts.recorded) {
      if (!onServer) return facts.force ? SyncStep::kCreate : SyncStep::kKeepDeleted;
      if (sameEtag) return tree == facts.recorded->content ? SyncStep::kNothing : SyncStep::kUpdate;
      if (!facts.fetched) return SyncStep::kFetch;
      if (facts.fetched->readable && facts.fetched->content == tree) return SyncStep::kRecord;
      if (facts.fetched->readable && facts.fetched->content == facts.recorded->content) {
        return SyncStep::kUpdate;
      }
      return facts.force ? SyncStep::kUpdate : SyncStep::kKeepChanged;
    }
    if (!onServer) return SyncStep::kCreate;
    if (!facts.fetched) return SyncStep::kFetch;
    if (facts.fetched->readable && facts.fetched->marked && facts.fetched->content == tree) {
      return SyncStep::kRecord;
    }
    return facts.force ? SyncStep::kUpdate : SyncStep::kKeepForeign;
  }
  if (!facts.recorded) return SyncStep::kNothing;
  if (!onServer) return SyncStep::kForget;
  if (sameEtag) return SyncStep::kDelete;
  if (!facts.fetched) return SyncStep::kFetch;
  if (facts.fetched->readable && facts.fetched->content == facts.recorded->content) {
    return SyncStep::kDelete;
  }
  return facts.force ? SyncStep::kDelete : SyncStep::kKeepChanged;
}

}  // namespace qm
