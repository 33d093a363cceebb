// build/quillmark against a real FAT volume: an image of the test's own (mkfs.vfat), mounted
// through FUSE (fusefat), where each letter-case spelling of a path is a file of its own to the
// kernel and inode numbers change when the caches are dropped. Every way of writing an output
// that leads into the database is refused and leaves the database's directory as it was. Where
// FUSE or the tools are not at hand the tests are skipped; the same attacks run everywhere on a
// volume of the tests' own (host/files/database_guard_test.cc).
#include <gtest/gtest.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "tests/faults/fault_run.h"
#include "tests/faults/fault_steps.h"
#include "tests/support/test_files.h"
#include "tools/paf_writer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace testing;

constexpr long kFuseMagic = 0x65735546;

bool Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The kernel's caches dropped, as memory pressure does: every path's inode number changes on the
// volume. False where the test may not (not root, or no /proc/sys).
bool DropCaches() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3\n";
  drop.flush();
  return static_cast<bool>(drop);
}

// A FAT image mounted at a directory for as long as it lives.
class FatVolume {
 public:
  explicit FatVolume(const fs::path& mountPoint) : mountPoint_(mountPoint) {
    image_ = fs::temp_directory_path() /
             ("quillmark-fat-" + std::to_string(std::random_device{}()) + ".img");
    fs::create_directories(mountPoint_);
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "no /dev/fuse";
      return;
    }
    if (!Run("mkfs.vfat -C " + image_.string() + " 8192 >/dev/null 2>&1")) {
      why_ = "no mkfs.vfat (Debian package dosfstools)";
      return;
    }
    if (!Run("fusefat -o rw+ " + image_.string() + " " + mountPoint_.string() +
             " >/dev/null 2>&1")) {
      why_ = "fusefat could not mount a volume here (Debian package fusefat)";
      return;
    }
    struct statfs volume {};
    mounted_ = ::statfs(mountPoint_.c_str(), &volume) == 0 && volume.f_type == kFuseMagic;
    if (!mounted_) why_ = "the volume is not a FUSE one";
  }
  ~FatVolume() {
    if (mounted_) (void)Run("fusermount -u " + mountPoint_.string() + " 2>/dev/null");
    std::error_code ignored;
    fs::remove(image_, ignored);
  }
  FatVolume(const FatVolume&) = delete;
  FatVolume& operator=(const FatVolume&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  fs::path mountPoint_;
  fs::path image_;
  bool mounted_ = false;
  std::string why_;
};

// The files of a directory, each with its size and a digest of what it holds, read after the
// caches are dropped where they can be, since each spelling has a page cache of its own.
std::map<std::string, std::string> Contents(const fs::path& directory) {
  (void)DropCaches();
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string bytes = ReadTestFile(entry.path());
    files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, digest " +
                                              std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

// The export and the calendar, each writing into the database by another spelling of its
// directory or a file, through -o or a shell's redirection of standard output.
TEST(FatVolumeTest, CommandsNeverWriteIntoTheDatabase) {
  const testing::TemporaryDirectory temporary("quillmark-fat-test-");
  const fs::path& root = temporary.path;
  FatVolume volume(root / "m");
  if (!volume.mounted()) GTEST_SKIP() << volume.why();
  const std::string quillmark = QUILLMARK_BINARY;
  const struct {
    const char* name;
    std::string command;  // run in root
    std::string message;  // on standard error
  } cases[] = {
      {"-o over a file through another spelling of the directory",
       quillmark + " export -o m/FAMILY/INDIV2.DAT m/Family",
       "quillmark: m/FAMILY/INDIV2.DAT: Permission denied (it is a file of the database being "
       "read)"},
      {"-o a missing file of the database", quillmark + " export -o m/family/NAME2.DAT m/Family",
       "quillmark: m/family/NAME2.DAT: Permission denied (it is a file of the database being "
       "read)"},
      {">> a file", quillmark + " export m/Family >> m/FAMILY/INDIV2.DAT",
       "quillmark: standard output: Permission denied (it is a file of the database being read)"},
      {"1<> a file", quillmark + " export m/Family 1<> m/FaMiLy/MARR2.DAT",
       "quillmark: standard output: Permission denied (it is a file of the database being read)"},
      {"the calendar", quillmark + " calendar -o m/FAMILY/indiv2.dat m/Family",
       "quillmark: m/FAMILY/indiv2.dat: Permission denied (it is a file of the database being "
       "read)"},
  };
  fs::create_directories(root / "m" / "Family");
  WritePafDatabase(SmallDatabase(), root / "m" / "Family");
  fs::remove(root / "m" / "Family" / "NAME2.DAT");
  const std::map<std::string, std::string> database = Contents(root / "m" / "Family");
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    (void)DropCaches();
    const int status =
        std::system(("cd " + root.string() + " && " + each.command + " 2>err.txt").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadTestFile(root / "err.txt"), each.message + "\n");
    EXPECT_EQ(Contents(root / "m" / "Family"), database);
  }
}

// The interactive program's printer file on the database: named in another spelling, or in the
// database's own while the caches drop again and again as the list is gathered (so that every
// identity taken from the database's files since it was chosen is stale when the printer file
// is opened).
void ExpectPrinterFileRefused(bool sameSpelling) {
  FaultRun run;
  FatVolume volume(run.database());
  if (!volume.mounted()) GTEST_SKIP() << volume.why();
  if (sameSpelling && !DropCaches()) GTEST_SKIP() << "the caches cannot be dropped here";
  fs::create_directories(run.database() / "Family");
  // A database whose list takes long enough to gather for the caches to drop many times.
  static const SampleDatabase gathered = MakeBenchmarkDatabase(4000, 2000, 11);
  WritePafDatabase(sameSpelling ? gathered : SmallDatabase(), run.database() / "Family");
  const std::map<std::string, std::string> database = Contents(run.database() / "Family");
  run.NoteDatabase();
  Launch launch;
  launch.printer =
      (run.database() / (sameSpelling ? "Family/INDIV2.DAT" : "FAMILY/INDIV2.DAT")).string();
  run.Start(launch);
  ASSERT_TRUE(Play(run, {{kLocationMenu, "4"},
                         {{18, "Location of PAF database: "}, "A:\\Family\r"},
                         {kOutputMenu, "2"},
                         {kListMenu, ""}}));
  std::atomic<bool> listed = false;
  std::thread dropping([&] {
    while (sameSpelling && !listed) {
      (void)DropCaches();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const bool played = Play(run, {{kListMenu, "1"}});
  if (played) run.ExpectFailure("Permission denied");
  listed = true;
  dropping.join();
  EXPECT_EQ(Contents(run.database() / "Family"), database);
  run.ExpectDatabaseUnchanged();  // while the volume is there
}

TEST(FatVolumeTest, ThePrinterFileIsNeverTheDatabase) { ExpectPrinterFileRefused(false); }

TEST(FatVolumeTest, ThePrinterFileIsNeverTheDatabaseWhileCachesDrop) {
  ExpectPrinterFileRefused(true);
}

}  // namespace
}  // namespace qm
