// The GEDCOM benchmark (part of make bench): writes a file of a million people, once plain and
// once full of notes and source citations, and measures on each the reader alone and quillmark
// export as CSV and as iCalendar (all birthdays) against the floor (gedcom_floor: read(2) and
// split the lines, nothing else): the wall time, median of the runs with their spread, the
// processor time of all its threads, and the peak memory of the process. Every run is a process of
// its own, so that its peak is its own. Prints the figures and how they stand against the goals; it
// measures, it does not pass or fail.
//
// Then trees of 2,000-3,000 people as Gramps reads them beside us, where Gramps is installed.
//
//   gedcom_bench [--people N] [--repeat N] [--dir DIR] [--keep] [--no-gramps]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "family/gedcom/chosen_people.h"
#include "gedcom/gedcom_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFloorGoalRatio = 5.0;
constexpr double kMemoryGoalMb = 400.0;

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system, every thread's
  double peakMb = 0;
  bool ok = false;
};

// Runs the command in a process of its own, its standard output and error thrown away.
Run Measure(const std::vector<std::string>& command) {
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
      arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

struct Figures {
  double median = 0, low = 0, high = 0, cpu = 0, peakMb = 0;
  bool ok = true;
};

Figures Repeat(const std::vector<std::string>& command, int repeat) {
  std::vector<double> times, cpu;
  Figures figures;
  for (int i = 0; i < repeat; ++i) {
    const Run run = Measure(command);
    figures.ok = figures.ok && run.ok;
    times.push_back(run.seconds);
    cpu.push_back(run.cpuSeconds);
    figures.peakMb = std::max(figures.peakMb, run.peakMb);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpu.begin(), cpu.end());
  figures.cpu = cpu[cpu.size() / 2];
  figures.median = times[times.size() / 2];
  figures.low = times.front();
  figures.high = times.back();
  return figures;
}

// The reader alone, in this process: what export, upcoming and calendar read before a list;
// threads 0 for as many as the reader takes.
int ReadOnly(const char* path, unsigned threads) {
  qm::gedcom::GedcomWarnings warnings(path);
  qm::gedcom::GedcomRead read;
  std::string error;
  if (!qm::gedcom::ReadGedcomFile(path, warnings, read, error, {.threads = threads})) {
    std::fprintf(stderr, "%s: %s\n", path, error.c_str());
    return 1;
  }
  std::printf("%zu people, %zu families, %lld warnings\n", read.tree.peopleCount(),
              read.tree.familyCount(), static_cast<long long>(warnings.count()));
  return 0;
}

// A program built beside this one.
std::string Beside(const char* name) {
  return (fs::canonical("/proc/self/exe").parent_path() / name).string();
}

void Row(const char* what, const Figures& figures, const Figures& floor) {
  std::printf("| %-36s | %7.3f s (%.3f-%.3f) | %6.2f s | %6.1f MB | %5.2f× |%s\n", what,
              figures.median, figures.low, figures.high, figures.cpu, figures.peakMb,
              figures.median / floor.median, figures.ok ? "" : " FAILED");
}

// The home person, the family filters and the relationship words on a tree of linked families:
// each export against the same export without them, and the choosing alone on a small tree.
void CompareRelations(const fs::path& directory, const std::string& generator, long people,
                      int repeat) {
  const std::string linked = (directory / "linked.ged").string();
  Measure({generator, "--children", std::to_string(people), linked});
  // A person of the last generation: the walk from them reaches everyone.
  const std::string home = "I" + std::to_string(people - 1);
  std::printf("\nFamily links: %ld people in one tree, home person @%s@\n", people, home.c_str());
  std::printf("| %-36s | %-24s | %-8s | %-9s | plain  |\n", "run", "time", "cpu", "peak");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(26, '-').c_str(),
              std::string(10, '-').c_str(), std::string(11, '-').c_str(),
              std::string(8, '-').c_str());
  double worst = 0;
  for (const char* format : {"csv", "ics"}) {
    const std::vector<std::string> plain = {QUILLMARK_BINARY, "export",     "--format", format,
                                            "--from",         "2026-12-22", linked};
    const Figures base = Repeat(plain, repeat);
    char label[80];
    std::snprintf(label, sizeof label, "export --format %s", format);
    Row(label, base, base);
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--home", home},
                                                  {"--home", home, "--relatives", "6"},
                                                  {"--home", home, "--ancestors", "--descendants"},
                                                  {"--surname", "Weber"}}) {
      std::vector<std::string> command = plain;
      command.insert(command.end() - 1, extra.begin(), extra.end());
      const Figures figures = Repeat(command, repeat);
      std::string what = std::string("  ") + format;
      for (const std::string& word : extra) what += " " + (word == home ? "H" : word);
      Row(what.c_str(), figures, base);
      worst = std::max(worst, figures.median / base.median);
    }
  }
  std::printf("goal: within 1.5× the export without them: %s (worst %.2f×)\n",
              worst <= 1.5 ? "met" : "NOT met", worst);
  // A tree of 2,000 people: the whole choice in this process, as a command makes it.
  const std::string small = (directory / "small.ged").string();
  Measure({generator, "--children", "2000", small});
  qm::gedcom::GedcomWarnings warnings(small);
  qm::gedcom::GedcomRead read;
  std::string error;
  if (!qm::gedcom::ReadGedcomFile(small, warnings, read, error)) return;
  std::vector<double> times;
  for (int i = 0; i < std::max(repeat, 21); ++i) {
    const auto start = std::chrono::steady_clock::now();
    qm::PeopleChoice choice;
    choice.home = "I1999";
    choice.relatives = 6;
    const qm::ChosenPeople chosen(read.tree, choice);
    size_t words = 0;
    for (size_t person = 0; person < read.tree.peopleCount(); ++person) {
      words += chosen.Words(person).size();
    }
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (words == 0) std::printf("no words\n");
  }
  std::sort(times.begin(), times.end());
  std::printf(
      "2,000 people: home person, --relatives 6 and everyone's words in %.2f ms "
      "(median of %zu; %.2f-%.2f)\n",
      times[times.size() / 2] * 1e3, times.size(), times.front() * 1e3, times.back() * 1e3);
}

// Whether a program is on the PATH.
bool OnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "";
  for (size_t start = 0; start <= directories.size();) {
    const size_t end = std::min(directories.find(':', start), directories.size());
    std::error_code error;
    if (fs::exists(fs::path(directories.substr(start, end - start)) / name, error)) return true;
    start = end + 1;
  }
  return false;
}

// Trees of the size a royal house's or a president's ancestry has, read by Gramps (its import
// and its CSV export: its reading) and by us (quillmark export as CSV, all birthdays).
void ComparePeer(const fs::path& directory, const std::string& generator, int repeat) {
  if (!OnPath("gramps")) {
    std::printf("Gramps is not installed: no comparison with it\n");
    return;
  }
  const fs::path home = directory / "gramps-home";
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  std::vector<std::pair<std::string, std::string>> trees;
  const std::string generated = (directory / "royal.ged").string();
  Measure({generator, "--notes", "--seed", "3", "2500", generated});
  trees.emplace_back(generated, "generated, 2,500 people with notes");
  const char* example = "/usr/share/doc/gramps/example/gramps/example.gramps";
  const std::string exported = (directory / "example.ged").string();
  if (fs::exists(example) && Measure({"/usr/bin/gramps", "-y", "-i", example, "-e", exported}).ok) {
    trees.emplace_back(exported, "Gramps' example tree, 2,157 people");
  }
  std::printf("| %-34s | %-24s | %-24s | ratio |\n", "tree", "Gramps", "ours");
  for (const auto& [file, name] : trees) {
    const std::string csv = (directory / "gramps.csv").string();
    const Figures theirs = Repeat({"/usr/bin/gramps", "-y", "-i", file, "-e", csv}, repeat);
    const Figures ours = Repeat(
        {QUILLMARK_BINARY, "export", "--format", "csv", "--from", "2026-12-22", file}, repeat);
    std::printf("| %-34s | %7.3f s (%.3f-%.3f) | %7.3f s (%.3f-%.3f) | %4.0f× |%s\n", name.c_str(),
                theirs.median, theirs.low, theirs.high, ours.median, ours.low, ours.high,
                theirs.median / ours.median, theirs.ok && ours.ok ? "" : " FAILED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--read") == 0) {
    return ReadOnly(argv[2], argc == 4 ? static_cast<unsigned>(std::atoi(argv[3])) : 0);
  }
  long people = 1'000'000;
  int repeat = 3;
  bool keep = false;
  bool gramps = true;
  fs::path directory =
      fs::temp_directory_path() / ("quillmark-gedcom-bench-" + std::to_string(getpid()));
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--people" && i + 1 < argc) {
      people = std::strtol(argv[++i], nullptr, 10);
    } else if (option == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--dir" && i + 1 < argc) {
      directory = argv[++i];
    } else if (option == "--keep") {
      keep = true;
    } else if (option == "--no-gramps") {
      gramps = false;
    } else {
      std::fprintf(stderr,
                   "usage: gedcom_bench [--people N] [--repeat N] [--dir DIR] [--keep] "
                   "[--no-gramps]\n");
      return 2;
    }
  }
  fs::create_directories(directory);
  const std::string generator = Beside("gedcom_generate");
  const std::string floorProgram = Beside("gedcom_floor");
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string plain = (directory / "plain.ged").string();
  const std::string noted = (directory / "notes.ged").string();
  std::printf("GEDCOM: %ld people, %ld families; median of %d runs (fastest-slowest)\n", people,
              people / 2, repeat);
  Measure({generator, std::to_string(people), plain});
  Measure({generator, "--notes", std::to_string(people), noted});
  std::printf("| %-36s | %-24s | %-8s | %-9s | floor  |\n", "run", "time", "cpu", "peak");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(26, '-').c_str(),
              std::string(10, '-').c_str(), std::string(11, '-').c_str(),
              std::string(8, '-').c_str());
  double worstRatio = 0, worstPeak = 0, plainPeak = 0, notedPeak = 0;
  for (const auto& [file, name] :
       {std::pair{plain, "names and dates"}, std::pair{noted, "with notes and sources"}}) {
    const double megabytes = static_cast<double>(fs::file_size(file)) / 1e6;
    const Figures floor = Repeat({floorProgram, file}, repeat);
    const Figures reader = Repeat({self, "--read", file}, repeat);
    const Figures onePass = Repeat({self, "--read", file, "1"}, repeat);
    char label[80];
    std::snprintf(label, sizeof label, "floor, %s (%.0f MB)", name, megabytes);
    Row(label, floor, floor);
    std::snprintf(label, sizeof label, "reader alone, %s", name);
    Row(label, reader, floor);
    std::snprintf(label, sizeof label, "reader alone in one thread");
    Row(label, onePass, floor);
    for (const char* format : {"csv", "ics"}) {
      const Figures exported = Repeat(
          {QUILLMARK_BINARY, "export", "--format", format, "--from", "2026-12-22", file}, repeat);
      std::snprintf(label, sizeof label, "export --format %s", format);
      Row(label, exported, floor);
      worstRatio = std::max(worstRatio, exported.median / floor.median);
      worstPeak = std::max(worstPeak, exported.peakMb);
      double& peak = file == plain ? plainPeak : notedPeak;
      peak = std::max(peak, exported.peakMb);
    }
  }
  std::printf(
      "goal: within %.0f× the floor: %s (worst %.2f×); peak under %.0f MB: %s (worst %.1f MB);"
      " notes cost %+.1f MB of peak\n",
      kFloorGoalRatio, worstRatio <= kFloorGoalRatio ? "met" : "NOT met", worstRatio, kMemoryGoalMb,
      worstPeak < kMemoryGoalMb ? "met" : "NOT met", worstPeak, notedPeak - plainPeak);
  CompareRelations(directory, generator, people, repeat);
  if (gramps) ComparePeer(directory, generator, repeat);
  if (!keep) fs::remove_all(directory);
  return 0;
}
