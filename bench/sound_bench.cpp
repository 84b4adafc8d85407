// PlaySound of an existing key: how long it takes with 30 entries (timed with the StopSound that
// frees the voice again), and that it allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene/World.h"
#include "sound/SoundManager.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counting replacement of the global allocation functions; they pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void BM_PlaySoundExistingKey(benchmark::State& state) {
  eng::World world;
  world.BeginBatch();
  eng::Object* o = world.CreateObject("Sound");
  auto* player = o->AddComponent<SoundPlayer>();
  for (int i = 0; i < 30; ++i) {
    SoundPlayerData entry;
    entry.soundClip = std::make_shared<const eng::AudioClip>(
        eng::AudioClip::FromSamples("clip" + std::to_string(i), 8000, std::vector<std::int16_t>(80, 100)));
    entry.maxAudioCount = 2;
    player->soundPlayerData.push_back(std::move(entry));
  }
  SoundManager* manager = o->AddComponent<SoundManager>();
  world.EndBatch();
  long allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    // The last entry: the walk passes every other entry first. Stopping it again keeps a voice
    // free for the next call (StopSound walks the entries too, so the pair is what is timed).
    benchmark::DoNotOptimize(manager->PlaySound("clip29"));
    manager->StopSound("clip29");
    allocations += g_allocations.load() - before;
  }
  state.counters["allocations_per_call"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlaySoundExistingKey);

}  // namespace

BENCHMARK_MAIN();
