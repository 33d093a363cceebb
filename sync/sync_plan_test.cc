#include "sync/sync_plan.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

StoredEvent Stored(std::string content, bool marked = true) {
  StoredEvent stored;
  stored.readable = true;
  stored.marked = marked;
  stored.content = std::move(content);
  return stored;
}

TEST(SyncPlanTest, EachCaseOfTheRules) {
  const RecordedEvent recorded{"e.ics", "\"1\"", "old"};
  struct Case {
    const char* what;
    std::optional<std::string> tree;
    std::optional<RecordedEvent> recorded;
    std::optional<std::string> etag;
    std::optional<StoredEvent> fetched;
    bool force;
    SyncStep step;
  };
  const Case cases[] = {
      {"new", "new", {}, {}, {}, false, SyncStep::kCreate},
      {"unchanged", "old", recorded, "\"1\"", {}, false, SyncStep::kNothing},
      {"changed in the tree", "new", recorded, "\"1\"", {}, false, SyncStep::kUpdate},
      {"another etag: fetch first", "new", recorded, "\"2\"", {}, false, SyncStep::kFetch},
      {"server holds the tree's", "new", recorded, "\"2\"", Stored("new"), false,
       SyncStep::kRecord},
      {"server holds what was written", "new", recorded, "\"2\"", Stored("old"), false,
       SyncStep::kUpdate},
      {"changed by someone", "new", recorded, "\"2\"", Stored("theirs"), false,
       SyncStep::kKeepChanged},
      {"changed by someone, forced", "new", recorded, "\"2\"", Stored("theirs"), true,
       SyncStep::kUpdate},
      {"unreadable on the server", "old", recorded, "\"2\"", StoredEvent{}, false,
       SyncStep::kKeepChanged},
      {"deleted on the server", "old", recorded, {}, {}, false, SyncStep::kKeepDeleted},
      {"deleted on the server, forced", "old", recorded, {}, {}, true, SyncStep::kCreate},
      {"not recorded, name taken", "new", {}, "\"9\"", {}, false, SyncStep::kFetch},
      {"not recorded, ours and the same",
       "new",
       {},
       "\"9\"",
       Stored("new"),
       false,
       SyncStep::kRecord},
      {"not recorded, not ours",
       "new",
       {},
       "\"9\"",
       Stored("new", false),
       false,
       SyncStep::kKeepForeign},
      {"not recorded, ours but other",
       "new",
       {},
       "\"9\"",
       Stored("x"),
       false,
       SyncStep::kKeepForeign},
      {"not recorded, forced", "new", {}, "\"9\"", Stored("x", false), true, SyncStep::kUpdate},
      {"gone from the tree", {}, recorded, "\"1\"", {}, false, SyncStep::kDelete},
      {"gone from both", {}, recorded, {}, {}, false, SyncStep::kForget},
      {"gone from the tree, other etag", {}, recorded, "\"2\"", {}, false, SyncStep::kFetch},
      {"gone, server holds what was written",
       {},
       recorded,
       "\"2\"",
       Stored("old"),
       false,
       SyncStep::kDelete},
      {"gone, changed by someone",
       {},
       recorded,
       "\"2\"",
       Stored("theirs"),
       false,
       SyncStep::kKeepChanged},
      {"gone, changed by someone, forced",
       {},
       recorded,
       "\"2\"",
       Stored("theirs"),
       true,
       SyncStep::kDelete},
      // A write whose ETag the server never gave is checked against the content.
      {"recorded without an etag",
       "old",
       RecordedEvent{"e.ics", "", "old"},
       "\"5\"",
       {},
       false,
       SyncStep::kFetch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventFacts facts;
    facts.treeContent = c.tree;
    facts.recorded = c.recorded;
    facts.serverEtag = c.etag;
    facts.fetched = c.fetched;
    facts.force = c.force;
    EXPECT_EQ(DecideStep(facts), c.step);
  }
}

}  // namespace
}  // namespace qm
