// Costs of the reporting outbox on a real file, as the main thread pays them: one durable
// Enqueue of a typical event, the same with the outbox full (each one drops the oldest), and
// the delivery thread's take-and-remove of a batch of 50.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/reporting/ReportingEvent.h"
#include "platform/reporting/ReportingOutbox.h"

namespace {

namespace fs = std::filesystem;

// A fresh outbox file in its own temporary folder, removed again at the end of the run.
class BenchOutbox {
 public:
  explicit BenchOutbox(const char* name)
      : dir_(fs::temp_directory_path() / ("wallfall-outbox-bench-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(dir_);
    eng::Log::SetConsoleEnabled(false);
    bOpened_ = outbox_.Open(dir_ / ReportingOutbox::kFileName);
  }
  ~BenchOutbox() {
    outbox_.OpenInMemory();
    fs::remove_all(dir_);
    eng::Log::SetConsoleEnabled(true);
  }
  ReportingOutbox& Outbox() { return outbox_; }
  bool Opened() const { return bOpened_; }

 private:
  fs::path dir_;
  ReportingOutbox outbox_;
  bool bOpened_ = false;
};

std::string TypicalEvent() {
  nlohmann::ordered_json event = ReportingEvent::Make("attribution", "session");
  event["environment"] = "production";
  return event.dump();
}

void BM_OutboxEnqueue(benchmark::State& state) {
  BenchOutbox bench("enqueue");
  if (!bench.Opened()) return state.SkipWithError("cannot open the outbox file");
  const std::string body = TypicalEvent();
  for (auto _ : state) benchmark::DoNotOptimize(bench.Outbox().Enqueue(body));
}
BENCHMARK(BM_OutboxEnqueue)->Unit(benchmark::kMicrosecond);

void BM_OutboxEnqueueWhenFull(benchmark::State& state) {
  BenchOutbox bench("full");
  if (!bench.Opened()) return state.SkipWithError("cannot open the outbox file");
  const std::string body = TypicalEvent();
  bench.Outbox().SetCapacity(static_cast<std::size_t>(state.range(0)));
  for (std::int64_t i = 0; i < state.range(0); ++i) (void)bench.Outbox().Enqueue(body);
  for (auto _ : state) benchmark::DoNotOptimize(bench.Outbox().Enqueue(body));
}
BENCHMARK(BM_OutboxEnqueueWhenFull)->Arg(ReportingOutbox::kDefaultCapacity)->Unit(benchmark::kMicrosecond);

void BM_OutboxTakeAndRemoveBatch(benchmark::State& state) {
  BenchOutbox bench("batch");
  if (!bench.Opened()) return state.SkipWithError("cannot open the outbox file");
  const std::string body = TypicalEvent();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 50; ++i) (void)bench.Outbox().Enqueue(body);
    state.ResumeTiming();
    std::vector<std::int64_t> ids;
    for (const OutboxEntry& entry : bench.Outbox().Oldest(50)) ids.push_back(entry.id);
    benchmark::DoNotOptimize(bench.Outbox().Remove(ids));
  }
}
BENCHMARK(BM_OutboxTakeAndRemoveBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
