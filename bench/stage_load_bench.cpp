// A generated obstacle file of about 1 MB through the stage reader, beside the JSON library's
// own parse of the same bytes: the reader's cost over the parse is its checks and its records.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/StageFiles.h"

namespace {

constexpr std::size_t kTargetBytes = 1 << 20;
constexpr int kObstaclesPerStage = 60;

// Stages like the shipped ones, as the editor writes them, until the file reaches 1 MB.
const std::string& StageFile() {
  static const std::string text = [] {
    std::mt19937 random(20240611u);
    std::vector<std::vector<Item>> stages;
    std::string written;
    while (written.size() < kTargetBytes) {
      for (int batch = 0; batch < 50; ++batch) {
        std::vector<Item>& stage = stages.emplace_back();
        for (int i = 0; i < kObstaclesPerStage; ++i) {
          const auto type = static_cast<std::int32_t>(random() % 4);
          const double x = static_cast<double>(static_cast<int>(random() % 13) - 6);
          const double y = 300.0 - 4.5 * i;
          stage.emplace_back(type, x, y, type == 3 ? 3 : 0, type == 0 ? 8.0 : 0.0, static_cast<std::int32_t>(random() % 2));
        }
      }
      written = StageFiles::WriteObstacles(stages, nullptr).value_or(std::string());
      if (written.empty()) break;
    }
    return written;
  }();
  return text;
}

void BM_StageReader(benchmark::State& state) {
  eng::Log::SetConsoleEnabled(false);
  const std::string& text = StageFile();
  std::size_t obstacles = 0;
  for (auto _ : state) {
    std::vector<std::vector<Item>> stages;
    if (!StageFiles::ReadObstacles(text, stages, nullptr)) {
      state.SkipWithError("the generated stage file does not read back");
      return;
    }
    obstacles = 0;
    for (const auto& stage : stages) obstacles += stage.size();
    benchmark::DoNotOptimize(stages.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["obstacles"] = static_cast<double>(obstacles);
}
BENCHMARK(BM_StageReader)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state) {
  const std::string& text = StageFile();
  for (auto _ : state) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    benchmark::DoNotOptimize(value.is_discarded());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
