// Cost of PrefStore::setInt against the plainest SQLite write of the same
// thing: one integer upserted under a text key, WAL, synchronous=NORMAL,
// a kept prepared statement, autocommit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

// One scratch folder per process, on the same disk for both sides; removed at exit.
struct ScratchDir {
  // Stays empty if the folder could not be made, and the destructor then removes nothing.
  std::string path;
  ScratchDir() {
    // mkdtemp writes the final name over the X's, so it needs a buffer of its own that it may
    // change.
    std::string pattern = (fs::temp_directory_path() / "rb-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Made on the first call and shared by the benchmarks. Their databases are locals, closed before
// the folder goes at exit.
const std::string& scratchDir() {
  static const ScratchDir dir;
  return dir.path;
}

class RawUpsert {
public:
  // Only the prepared statement shows success. If opening, creating the table or preparing fails,
  // stmt_ stays null and ready() is false, which callers must check before put.
  explicit RawUpsert(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return;
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(db_,
                       "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  ~RawUpsert() {
    // Finalized first, because sqlite3_close refuses while a statement is still open. Both calls
    // accept null.
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }
  // A copy would finalize and close the same handles twice.
  RawUpsert(const RawUpsert&) = delete;
  RawUpsert& operator=(const RawUpsert&) = delete;

  bool ready() const { return stmt_ != nullptr; }
  bool put(const std::string& key, int value) {
    // SQLITE_STATIC makes SQLite use the key's bytes in place, so the string must outlive the
    // step.
    sqlite3_bind_text(stmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(stmt_, 2, value);
    // Outside a transaction, SQLITE_DONE means the write has been committed. The reset then
    // readies the statement for the next call.
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    return rc == SQLITE_DONE;
  }

private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

const std::string kKey = "progress.fights_won";

void BM_StoreSetInt(benchmark::State& state) {
  rb::PrefStore store;
  if (!store.open(scratchDir() + "/store.db")) return state.SkipWithError("store did not open");
  int i = 0;
  // The value alternates 1, 0, 1, so each write changes what is stored and none repeats the last.
  for (auto _ : state) store.setInt(kKey, ++i & 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSetInt);

void BM_RawUpsert(benchmark::State& state) {
  RawUpsert raw(scratchDir() + "/raw.db");
  if (!raw.ready()) return state.SkipWithError("raw database did not open");
  int i = 0;
  for (auto _ : state) {
    if (!raw.put(kKey, ++i & 1)) return state.SkipWithError("raw write failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawUpsert);

// Both sides in alternating blocks, so drift in disk or CPU speed hits them alike.
void BM_StoreOverRaw(benchmark::State& state) {
  // Writes per timed block, so that two clock reads are spread over 256 writes.
  constexpr int kBlock = 256;
  using Clock = std::chrono::steady_clock;
  rb::PrefStore store;
  RawUpsert raw(scratchDir() + "/mixed-raw.db");
  if (!store.open(scratchDir() + "/mixed-store.db") || !raw.ready()) {
    return state.SkipWithError("databases did not open");
  }
  Clock::duration storeTime{};
  Clock::duration rawTime{};
  bool rawFirst = false;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const Clock::time_point start = Clock::now();
      // With rawFirst false, side 0 goes to the store and side 1 to raw. The flag flips after each
      // iteration, so neither side keeps the advantage of going first.
      if ((side == 0) == rawFirst) {
        // A block starts with 0 and ends with 1, so the value also changes from one block to the
        // next.
        for (int i = 0; i < kBlock; ++i) raw.put(kKey, i & 1);
        rawTime += Clock::now() - start;
      } else {
        for (int i = 0; i < kBlock; ++i) store.setInt(kKey, i & 1);
        storeTime += Clock::now() - start;
      }
    }
    rawFirst = !rawFirst;
  }
  // Each side makes this many writes, so one iteration is 512 in all.
  const double writes = static_cast<double>(state.iterations()) * kBlock;
  const double storeNs = std::chrono::duration<double, std::nano>(storeTime).count() / writes;
  const double rawNs = std::chrono::duration<double, std::nano>(rawTime).count() / writes;
  state.counters["store_ns"] = storeNs;
  state.counters["raw_ns"] = rawNs;
  // Above 1, the store is slower than plain SQLite.
  state.counters["store_over_raw"] = storeNs / rawNs;
}
BENCHMARK(BM_StoreOverRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
