#include "sync/sync_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/common/command_line.h"

namespace qm {
namespace {

class SyncStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sync-state-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    directory_ = root_ + "/state/quillmark";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string root_;
  std::string directory_;
  const std::string url_ = "https://dav.example.org/anna/family/";
};

TEST_F(SyncStateTest, KeepsWhatWasWrittenAcrossRunsWithAwkwardUids) {
  const std::string awkward = "uid\twith%tab\nand line";
  {
    SyncState state(directory_, url_);
    state.Record("birthday-1@quillmark", {"birthday-1@quillmark.ics", "\"e1\"", "c1"});
    state.Record(awkward, {"quillmark-00.ics", "", "c2"});
    state.Record("gone", {"gone.ics", "\"g\"", "c3"});
    state.Forget("gone");
    state.Save();
  }
  SyncState again(directory_, url_);
  ASSERT_EQ(again.events().size(), 2u);
  EXPECT_EQ(again.events().at("birthday-1@quillmark").etag, "\"e1\"");
  EXPECT_EQ(again.events().at(awkward).name, "quillmark-00.ics");
  struct stat status {};
  ASSERT_EQ(::stat(again.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(directory_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_FALSE(std::filesystem::exists(again.path() + ".journal"));
}

TEST_F(SyncStateTest, ARunStoppedBeforeItsSaveLeavesEachWriteInTheJournal) {
  std::string path;
  {
    SyncState state(directory_, url_);
    state.Record("a", {"a.ics", "\"1\"", "ca"});
    state.Save();
    state.Record("b", {"b.ics", "\"2\"", "cb"});
    state.Forget("a");
    path = state.path();
    // No Save: the run ends here, as a killed one would.
  }
  // A last line cut short by a crash is left out.
  std::ofstream(path + ".journal", std::ios::app) << "event\tc\tc.ics\t\"3";
  SyncState again(directory_, url_);
  EXPECT_EQ(again.events().count("a"), 0u);
  EXPECT_EQ(again.events().at("b").etag, "\"2\"");
  EXPECT_EQ(again.events().count("c"), 0u);
}

TEST_F(SyncStateTest, OneRunOnACollectionAtATime) {
  SyncState first(directory_, url_);
  EXPECT_THROW(SyncState(directory_, url_), CommandFailure);
  // Another collection has a file of its own.
  SyncState other(directory_, "https://dav.example.org/anna/other/");
  EXPECT_NE(other.path(), first.path());
}

TEST_F(SyncStateTest, RefusesAFileThatIsNotItsOwn) {
  std::filesystem::create_directories(directory_);
  std::ofstream(directory_ + "/" + StateFileName(url_)) << "something else\n";
  EXPECT_THROW(SyncState(directory_, url_), CommandFailure);
}

TEST_F(SyncStateTest, TheDirectoryFollowsXdgStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::string restore = saved != nullptr ? saved : "";
  ::setenv("XDG_STATE_HOME", "/srv/state", 1);
  EXPECT_EQ(StateDirectory(), "/srv/state/quillmark");
  // Not absolute: unset, as the XDG rules have it.
  ::setenv("XDG_STATE_HOME", "state", 1);
  EXPECT_EQ(StateDirectory(), std::string(std::getenv("HOME")) + "/.local/state/quillmark");
  if (saved != nullptr) {
    ::setenv("XDG_STATE_HOME", restore.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
  EXPECT_EQ(
      StateFileName("https://anna@dav.example.org:8443/x/").rfind("sync-dav.example.org_8443-", 0),
      0u);
}

}  // namespace
}  // namespace qm
