// Figures for the largest lists a database may give: 16,383 individuals and 8,000 marriages,
// collected, sorted and written to the report file and to the printer, on the headless machine
// over real files. Every record read opens, reads and closes its file, so these figures are
// mostly the host's file calls.
#include <benchmark/benchmark.h>

#include <random>

#include "flow/run_state.h"
#include "lists/report.h"
#include "lists/selection.h"
#include "tests/support/headless_machine.h"
#include "tools/paf_writer.h"

namespace qm::testing {
namespace {

constexpr int32_t kPeople = 16383;

// The database and machine the timed runs share. The constructor writes the files under the
// machine's root, where its programs see them as C:\DB\, and takes the record counts from what was
// generated.
struct LargeDatabase {
  LargeDatabase() {
    const SampleDatabase database = MakeBenchmarkDatabase(kPeople, 8000);
    WritePafDatabase(database, pc.root() / "DB");
    state.databasePath = "C:\\DB\\";
    state.currentYear = 2026;
    state.individualCount = static_cast<int32_t>(database.individuals.size());
    state.marriageCount = static_cast<int32_t>(database.marriages.size());
  }

  void MakeList(int16_t kind) {
    state.listKind = kind;
    CollectEntries(pc.machine(), state);
    SortEntries(state);
  }

  HeadlessMachine pc;
  RunState state;
};

// Built on the first call and kept for the process, so the sort benchmark alone never pays for it.
// The state carries over between runs, so each caller sets the list kind itself.
LargeDatabase& Database() {
  static LargeDatabase database;
  return database;
}

void Collect(benchmark::State& run, int16_t kind) {
  LargeDatabase& db = Database();
  // Fetching the database above the loop keeps its construction out of the timing; each pass times
  // collecting and sorting together.
  for (auto _ : run) db.MakeList(kind);
  run.counters["entries"] = db.state.entryCount;
  run.SetItemsProcessed(run.iterations() *
                        (kind <= kLivingBirthdays ? db.state.individualCount
                                                  : db.state.marriageCount));
}

void Report(benchmark::State& run, int16_t kind, int16_t target) {
  LargeDatabase& db = Database();
  // Made before the loop, so only the writing is timed.
  db.MakeList(kind);
  db.state.outputTarget = target;
  for (auto _ : run) {
    if (target == kTargetFile) {
      db.state.outputChannel = db.pc.machine().files.CreateOutput("C:\\REPORT.TXT");
    }
    // Emptied each pass so that the captured output does not pile up over the iterations.
    db.pc.printer().bytes.clear();
    WriteReport(db.pc.machine(), db.state);
  }
  run.counters["entries"] = db.state.entryCount;
  run.SetItemsProcessed(run.iterations() * db.state.entryCount);
}

void SortRandomKeys(benchmark::State& run) {
  std::mt19937 random(1);
  RunState state;
  state.entryCount = kPeople;
  for (auto _ : run) {
    // Sorting leaves the arrays in order, so they are refilled, untimed, before each pass;
    // otherwise later passes would sort sorted input.
    run.PauseTiming();
    state.entryKeys.assign(kPeople + 1, 0);
    state.entryRecords.assign(kPeople + 1, 0);
    for (int32_t i = 1; i <= kPeople; ++i) {
      // Month, day and year in decimal fields: 29 February 1980 is 2,291,980. The year part stays
      // below 10,000, so it cannot spill into the day, and the largest key, 12,314,095, fits 32
      // bits.
      state.entryKeys[i] = static_cast<int32_t>(1 + random() % 12) * 1'000'000 +
                           static_cast<int32_t>(1 + random() % 31) * 10'000 +
                           static_cast<int32_t>(random() % 4096);
      state.entryRecords[i] = i;
    }
    run.ResumeTiming();
    SortEntries(state);
  }
  run.SetItemsProcessed(run.iterations() * kPeople);
}

BENCHMARK_CAPTURE(Collect, AllBirthdays, kAllBirthdays)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Collect, LivingMarriages, kLivingMarriages)->Unit(benchmark::kMillisecond);
BENCHMARK(SortRandomKeys)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Report, BirthdaysToFile, kAllBirthdays, kTargetFile)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Report, BirthdaysToPrinter, kAllBirthdays, kTargetPrinter)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Report, MarriagesToFile, kAllMarriages, kTargetFile)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm::testing

BENCHMARK_MAIN();
