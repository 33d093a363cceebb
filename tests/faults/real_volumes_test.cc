// build/quillmark against volumes that the test makes and mounts itself: exFAT (mkfs.exfat on a
// loop device, through FUSE), FAT with long names (mkfs.vfat, through fusefat), a casefolded
// ext4 directory, and an overlay. Each holds a PAF database and a GEDCOM file under accented,
// Cyrillic and Greek names; every output (-o of the export and the calendar, a shell's
// redirection, the program's printer file and report file) that another spelling, another
// database on the way or a layer of the overlay leads into the database is refused before
// anything is made there, and the volume's directories stay as they were (so that fusefat's
// rename over a file, which can damage its image, is never reached). Where a volume cannot be
// made here (not root, no /dev/fuse, a kernel without case folding), its tests say why and skip.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tests/faults/fault_steps.h"
#include "tests/support/test_files.h"
#include "tools/paf_writer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace testing;

constexpr char kGedcom[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ольга /Сидорова/\n"
    "1 BIRT\n2 DATE 3 MAR 1950\n0 @I2@ INDI\n1 NAME Hélène /Müller/\n1 BIRT\n2 DATE 9 MAY 1961\n"
    "0 TRLR\n";

bool RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    ::pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

enum class Kind { kExfat, kFat, kCasefoldedExt4, kOverlay };

// A volume of the test's own, mounted for as long as this lives. directory() is where the test
// puts its files: the volume's root, the casefolded directory on the ext4 one, or the overlay's
// merged view (whose lower and upper directories are lower() and upper()).
class Volume {
 public:
  Volume(Kind kind, const fs::path& place) : kind_(kind), place_(place) {
    fs::create_directories(place_ / "m");
    directory_ = place_ / "m";
    image_ = place_ / "volume.img";
    if (::geteuid() != 0) {
      why_ = "making and mounting a volume needs root";
      return;
    }
    switch (kind_) {
      case Kind::kExfat:
        MountExfat();
        break;
      case Kind::kFat:
        MountFat();
        break;
      case Kind::kCasefoldedExt4:
        MountCasefoldedExt4();
        break;
      case Kind::kOverlay:
        MountOverlay();
        break;
    }
  }
  ~Volume() {
    if (mounted_) {
      const bool fuse = kind_ == Kind::kExfat || kind_ == Kind::kFat;
      (void)RunShell((fuse ? "fusermount -u " : "umount ") + (place_ / "m").string() +
                     " 2>/dev/null");
    }
    if (!loop_.empty()) (void)RunShell("losetup -d " + loop_ + " 2>/dev/null");
  }
  Volume(const Volume&) = delete;
  Volume& operator=(const Volume&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const fs::path& directory() const { return directory_; }
  fs::path lower() const { return place_ / "lower"; }
  fs::path upper() const { return place_ / "upper"; }

 private:
  bool NeedsFuse() {
    if (::access("/dev/fuse", R_OK | W_OK) == 0) return true;
    why_ = "no /dev/fuse";
    return false;
  }
  void MountExfat() {
    if (!NeedsFuse()) return;
    if (!RunShell("truncate -s 16M " + image_.string() + " && mkfs.exfat " + image_.string() +
                  " >/dev/null 2>&1")) {
      why_ = "no mkfs.exfat (Debian package exfatprogs)";
      return;
    }
    // As root, exfat-fuse takes only a block device.
    loop_ = Output("losetup -f --show " + image_.string() + " 2>/dev/null");
    if (loop_.empty()) {
      why_ = "no loop device for the exFAT image";
      return;
    }
    mounted_ =
        RunShell("mount.exfat-fuse " + loop_ + " " + directory_.string() + " >/dev/null 2>&1");
    if (!mounted_) why_ = "exfat-fuse could not mount the image (Debian package exfat-fuse)";
  }
  void MountFat() {
    if (!NeedsFuse()) return;
    if (!RunShell("mkfs.vfat -C " + image_.string() + " 16384 >/dev/null 2>&1")) {
      why_ = "no mkfs.vfat (Debian package dosfstools)";
      return;
    }
    mounted_ = RunShell("fusefat -o rw+ " + image_.string() + " " + directory_.string() +
                        " >/dev/null 2>&1");
    if (!mounted_) why_ = "fusefat could not mount the image (Debian package fusefat)";
  }
  void MountCasefoldedExt4() {
    if (!RunShell("truncate -s 16M " + image_.string() + " && mkfs.ext4 -q -O casefold -E " +
                  "encoding=utf8 " + image_.string() + " >/dev/null 2>&1")) {
      why_ = "mkfs.ext4 cannot make a casefolded volume here";
      return;
    }
    mounted_ = RunShell("mount -o loop " + image_.string() + " " + directory_.string() +
                        " >/dev/null 2>&1");
    if (!mounted_) {
      why_ = "this kernel cannot mount a casefolded ext4 volume (it lacks CONFIG_UNICODE)";
      return;
    }
    directory_ /= "folded";
    fs::create_directories(directory_);
    if (!RunShell("chattr +F " + directory_.string() + " 2>/dev/null")) {
      why_ = "the ext4 volume does not fold letter case (chattr +F refused)";
      (void)RunShell("umount " + (place_ / "m").string());
      mounted_ = false;
    }
  }
  void MountOverlay() {
    for (const char* layer : {"lower", "upper", "work"}) fs::create_directories(place_ / layer);
    const fs::path merged = place_ / "m";
    mounted_ = RunShell("mount -t overlay overlay -o lowerdir=" + lower().string() +
                        ",upperdir=" + upper().string() + ",workdir=" + (place_ / "work").string() +
                        " " + merged.string() + " >/dev/null 2>&1");
    if (!mounted_) why_ = "overlayfs could not be mounted here";
  }

  Kind kind_;
  fs::path place_;
  fs::path directory_;
  fs::path image_;
  std::string loop_;
  bool mounted_ = false;
  std::string why_;
};

// Every file under the directory with its size and a digest, after the kernel's caches were
// dropped where they can be (each spelling on a FUSE volume has a page cache of its own).
std::map<std::string, std::string> Contents(const fs::path& directory) {
  ::sync();
  (void)RunShell("echo 3 > /proc/sys/vm/drop_caches 2>/dev/null");
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = fs::relative(entry.path(), directory).string();
    if (!entry.is_regular_file()) {
      files[name] = "directory";
      continue;
    }
    const std::string bytes = ReadTestFile(entry.path());
    files[name] = std::to_string(bytes.size()) + " bytes, digest " +
                  std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

// The names the databases go by, and other spellings of them. fusefat makes no name beyond
// ASCII (its volumes get the German spellings without umlauts and the Russian ones in Latin
// letters); every other volume gets accented, Cyrillic and Greek names.
struct Names {
  std::string paf, pafSmall, pafCapitals;           // the PAF database's directory
  std::string folder, folderSmall, folderCapitals;  // the GEDCOM file's directory
  std::string gedcom, gedcomSmall, gedcomCapitals;  // the GEDCOM file
  std::string other;                                // an output that is no database's
};

Names NamesOn(Kind kind) {
  if (kind == Kind::kFat) {
    return {"Ahnen-Uebersicht", "ahnen-uebersicht", "AHNEN-UEBERSICHT", "Rodoslovnaya",
            "rodoslovnaya",     "RODOSLOVNAYA",     "Genealogie.ged",   "genealogie.GED",
            "GENEALOGIE.GED",   "Spiti.ics"};
  }
  return {"Ahnen-Übersicht", "ahnen-übersicht", "AHNEN-ÜBERSICHT", "Родословная",
          "родословная",     "РОДОСЛОВНАЯ",     "Généalogie.ged",  "ge\u0301ne\u0301alogie.GED",
          "GÉNÉALOGIE.GED",  "Σπίτι.ics"};
}

// The PAF database and the GEDCOM file in the directory.
void WriteDatabases(const fs::path& directory, const Names& names) {
  fs::create_directories(directory / names.paf);
  WritePafDatabase(SmallDatabase(), directory / names.paf);
  fs::create_directories(directory / names.folder);
  WriteTestFile(directory / names.folder / names.gedcom, kGedcom);
}

struct CommandCase {
  const char* name;
  std::string command;  // run in the directory above the volume's, which is "m"
  std::string message;  // on standard error
};

void ExpectRefused(const fs::path& root, const fs::path& databases,
                   const std::vector<CommandCase>& cases) {
  const std::map<std::string, std::string> before = Contents(databases);
  for (const CommandCase& each : cases) {
    SCOPED_TRACE(each.name);
    const int status =
        std::system(("cd '" + root.string() + "' && " + each.command + " 2>err.txt").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadTestFile(root / "err.txt"), each.message + "\n");
    EXPECT_EQ(Contents(databases), before);
  }
}

// The commands' outputs on a volume that folds letter case: the database's own files in every
// spelling of their letters, and the other database on the way.
void ExpectCommandsRefusedOnAFoldingVolume(Kind kind) {
  const testing::TemporaryDirectory temporary("quillmark-volumes-");
  Volume volume(kind, temporary.path);
  if (!volume.mounted()) GTEST_SKIP() << volume.why();
  const fs::path root = volume.directory().parent_path();
  const std::string m = fs::relative(volume.directory(), root).string() + "/";
  const Names n = NamesOn(kind);
  WriteDatabases(volume.directory(), n);
  const std::string quillmark = QUILLMARK_BINARY;
  const std::string gedcom = m + n.folder + "/" + n.gedcom;
  const std::string paf = m + n.paf;
  const auto refused = [&](const std::string& output, const std::string& why = "") {
    return "quillmark: " + output + ": Permission denied" + why;
  };
  const std::string inCapitals = m + n.folderCapitals + "/" + n.gedcomCapitals;
  const std::string inSmall = m + n.folderSmall + "/" + n.gedcomSmall;
  const std::string beingRead = " (it is the file being read)";
  const std::string ofTheDatabase = " (it is a file of the database being read)";
  const std::vector<CommandCase> cases = {
      {"the GEDCOM file in capitals", quillmark + " export " + gedcom + " -o " + inCapitals,
       refused(inCapitals, beingRead)},
      {"a PAF file through the directory in small letters",
       quillmark + " export -o " + m + n.pafSmall + "/indiv2.dat " + paf,
       refused(m + n.pafSmall + "/indiv2.dat", ofTheDatabase)},
      {"the missing file of the PAF database",
       quillmark + " export -o " + m + n.pafCapitals + "/Name2.dat " + paf,
       refused(m + n.pafCapitals + "/Name2.dat", ofTheDatabase)},
      {"the GEDCOM file beside, from the PAF database",
       quillmark + " export " + paf + " -o " + inSmall, refused(inSmall, " (it is a GEDCOM file)")},
      {"the PAF database beside, from the GEDCOM file",
       quillmark + " export " + gedcom + " -o " + m + n.pafCapitals + "/MARR2.DAT",
       refused(m + n.pafCapitals + "/MARR2.DAT", " (it is a file of a PAF database)")},
      {"the calendar", quillmark + " calendar -o " + inSmall + " " + gedcom,
       refused(inSmall, beingRead)},
      {">> the GEDCOM file", quillmark + " export " + gedcom + " >> " + inCapitals,
       refused("standard output", beingRead)},
      {"1<> a PAF file", quillmark + " export " + paf + " 1<> " + m + n.pafSmall + "/INDIV2.DAT",
       refused("standard output", ofTheDatabase)},
  };
  ExpectRefused(root, volume.directory(), cases);
  // The volume takes an output that is no database's. (fusefat, while another test drops the
  // kernel's caches, may read the GEDCOM file as empty: only the guard is asked about here.)
  const std::string written = m + n.folder + "/" + n.other;
  const int status = std::system(("cd '" + root.string() + "' && " + quillmark + " export " +
                                  gedcom + " -o " + written + " 2>err.txt")
                                     .c_str());
  EXPECT_EQ(ReadTestFile(root / "err.txt").find("Permission denied"), std::string::npos);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    EXPECT_EQ(ReadTestFile(volume.directory() / n.folder / n.other).substr(0, 15),
              "BEGIN:VCALENDAR");
  } else {
    EXPECT_EQ(kind, Kind::kFat) << ReadTestFile(root / "err.txt");
  }
}

// The program's printer file and report file on the database in another spelling of its
// accented letters: refused before anything is opened or cut.
void ExpectProgramsOutputsRefusedOnAFoldingVolume(Kind kind) {
  for (const bool printer : {true, false}) {
    SCOPED_TRACE(printer ? "the printer file" : "the report file");
    FaultRun run;
    Volume volume(kind, run.root() / "volume");
    if (!volume.mounted()) GTEST_SKIP() << volume.why();
    const Names n = NamesOn(kind);
    WriteDatabases(volume.directory(), n);
    const std::map<std::string, std::string> before = Contents(volume.directory());
    // Drive A: is the directory that the volume's files are in.
    fs::remove(run.database());
    fs::create_directory_symlink(volume.directory(), run.database());
    Launch launch;
    if (printer) launch.printer = (volume.directory() / n.pafSmall / "INDIV2.DAT").string();
    run.Start(launch);
    std::vector<Step> steps = {{kLocationMenu, "4"},
                               {{18, "Location of PAF database: "}, "A:\\" + n.paf + "\r"}};
    if (printer) {
      steps.push_back({kOutputMenu, "2"});
      steps.push_back({kListMenu, "1"});
    } else {
      steps.push_back({kOutputMenu, "3"});
      // In capitals but one small letter, the first beyond ASCII where there is one.
      std::string typed = n.pafCapitals;
      typed.replace(6, n.paf[6] == 'U' ? 1 : 2, n.paf[6] == 'U' ? "u" : "ü");
      steps.push_back({kFilePrompt, "A:\\" + typed + "\\name2.dat\r"});
      // The long path takes the prompt's last blank to the next row.
      steps.push_back({{18, "already exists.  Overwrite it? (Y/N)"}, "y"});
    }
    if (Play(run, steps)) run.ExpectFailure("Permission denied");
    EXPECT_EQ(Contents(volume.directory()), before);
  }
}

TEST(RealVolumesTest, ExfatCommands) { ExpectCommandsRefusedOnAFoldingVolume(Kind::kExfat); }
TEST(RealVolumesTest, ExfatProgram) { ExpectProgramsOutputsRefusedOnAFoldingVolume(Kind::kExfat); }
TEST(RealVolumesTest, FatCommands) { ExpectCommandsRefusedOnAFoldingVolume(Kind::kFat); }
TEST(RealVolumesTest, FatProgram) { ExpectProgramsOutputsRefusedOnAFoldingVolume(Kind::kFat); }
TEST(RealVolumesTest, CasefoldedExt4Commands) {
  ExpectCommandsRefusedOnAFoldingVolume(Kind::kCasefoldedExt4);
}
TEST(RealVolumesTest, CasefoldedExt4Program) {
  ExpectProgramsOutputsRefusedOnAFoldingVolume(Kind::kCasefoldedExt4);
}

// An overlay's merged view holds the databases; its lower and upper directories are the same
// files to the user, other files to the kernel. No output goes into a layer.
TEST(RealVolumesTest, OverlayLayers) {
  const testing::TemporaryDirectory temporary("quillmark-volumes-");
  WriteDatabases(temporary.path / "lower", NamesOn(Kind::kOverlay));
  fs::create_directories(temporary.path / "upper" / "Ahnen-Übersicht");
  Volume volume(Kind::kOverlay, temporary.path);
  if (!volume.mounted()) GTEST_SKIP() << volume.why();
  const fs::path& root = temporary.path;
  const std::string quillmark = QUILLMARK_BINARY;
  const std::string gedcom = "m/Родословная/Généalogie.ged";
  const std::string overlay = "(it is in a layer of an overlay that shows the database being read)";
  const std::vector<CommandCase> cases = {
      {"the GEDCOM file in the lower layer",
       quillmark + " export " + gedcom + " -o lower/Родословная/Généalogie.ged",
       "quillmark: lower/Родословная/Généalogie.ged: Permission denied (it is a GEDCOM file)"},
      {"beside it in the lower layer",
       quillmark + " export " + gedcom + " -o lower/Родословная/Список.csv",
       "quillmark: lower/Родословная/Список.csv: Permission denied " + overlay},
      {"into the upper layer",
       quillmark + " calendar m/Ahnen-Übersicht -o upper/Ahnen-Übersicht/x.pdf",
       "quillmark: upper/Ahnen-Übersicht/x.pdf: Permission denied " + overlay},
      {"a PAF file in the lower layer",
       quillmark + " export m/Ahnen-Übersicht -o lower/Ahnen-Übersicht/INDIV2.DAT",
       "quillmark: lower/Ahnen-Übersicht/INDIV2.DAT: Permission denied (it is a file of a PAF "
       "database)"},
  };
  ExpectRefused(root, root / "lower", cases);
  EXPECT_TRUE(RunShell("cd '" + root.string() + "' && " + quillmark + " export " + gedcom +
                       " -o m/Список.ics"));
}

// The program's printer file and report file in the lower layer, beside the database it reads
// through the merged view.
TEST(RealVolumesTest, OverlayLayersAndTheProgram) {
  for (const bool printer : {true, false}) {
    SCOPED_TRACE(printer ? "the printer file" : "the report file");
    FaultRun run;
    const Names n = NamesOn(Kind::kOverlay);
    WriteDatabases(run.root() / "volume" / "lower", n);
    Volume volume(Kind::kOverlay, run.root() / "volume");
    if (!volume.mounted()) GTEST_SKIP() << volume.why();
    const std::map<std::string, std::string> before = Contents(volume.lower());
    fs::remove(run.database());
    fs::create_directory_symlink(volume.directory(), run.database());
    Launch launch;
    if (printer) launch.printer = (volume.lower() / n.paf / "list.txt").string();
    run.Start(launch);
    std::vector<Step> steps = {{kLocationMenu, "4"},
                               {{18, "Location of PAF database: "}, "A:\\" + n.paf + "\r"}};
    if (printer) {
      steps.push_back({kOutputMenu, "2"});
      steps.push_back({kListMenu, "1"});
    } else {
      steps.push_back({kOutputMenu, "3"});
      steps.push_back({kFilePrompt, (volume.lower() / n.paf / "list.txt").string() + "\r"});
    }
    if (Play(run, steps)) run.ExpectFailure("Permission denied");
    EXPECT_EQ(Contents(volume.lower()), before);
  }
}

}  // namespace
}  // namespace qm
