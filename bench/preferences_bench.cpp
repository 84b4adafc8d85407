// Costs of the preferences store on a real file: a write-through Set, a Set followed by the
// Save that makes it durable, and a Get.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

namespace {

namespace fs = std::filesystem;

// A fresh database file in its own temporary folder, removed again at the end of the run.
class BenchStore {
 public:
  explicit BenchStore(const char* name)
      : dir_(fs::temp_directory_path() / ("wallfall-prefs-bench-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(dir_);
    eng::Log::SetConsoleEnabled(false);
    bOpened_ = prefs_.Open(dir_ / "prefs.db");
    eng::Log::SetConsoleEnabled(true);
  }
  ~BenchStore() {
    prefs_.OpenInMemory();
    fs::remove_all(dir_);
  }
  eng::Preferences& Prefs() { return prefs_; }
  bool Opened() const { return bOpened_; }

 private:
  fs::path dir_;
  eng::Preferences prefs_;
  bool bOpened_ = false;
};

void BM_PreferencesSetInt(benchmark::State& state) {
  BenchStore store("set");
  if (!store.Opened()) return state.SkipWithError("cannot open the database file");
  std::int32_t value = 0;
  for (auto _ : state) store.Prefs().SetInt("iMyCoin", ++value);
}
BENCHMARK(BM_PreferencesSetInt);

void BM_PreferencesSetIntAndSave(benchmark::State& state) {
  BenchStore store("save");
  if (!store.Opened()) return state.SkipWithError("cannot open the database file");
  std::int32_t value = 0;
  for (auto _ : state) {
    store.Prefs().SetInt("iMyCoin", ++value);
    benchmark::DoNotOptimize(store.Prefs().Save());
  }
}
BENCHMARK(BM_PreferencesSetIntAndSave);

void BM_PreferencesGetInt(benchmark::State& state) {
  BenchStore store("get");
  if (!store.Opened()) return state.SkipWithError("cannot open the database file");
  for (int i = 0; i < 100; ++i) store.Prefs().SetInt("key" + std::to_string(i), i);
  store.Prefs().SetInt("iMyCoin", 50);
  for (auto _ : state) benchmark::DoNotOptimize(store.Prefs().GetInt("iMyCoin"));
}
BENCHMARK(BM_PreferencesGetInt);

}  // namespace

BENCHMARK_MAIN();
