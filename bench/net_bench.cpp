// Packets against the raw deflate underneath: MakePacket beside a bare raw deflate, ReadPacket
// (into one payload buffer reused from packet to packet, and into a new payload) beside a bare
// raw inflate, both bare ones on a stream and an output buffer reused from call to call.
// Payloads of 1, 8 and 64 KiB, stage-like (obstacle records as the stage files hold them) and
// mixed (text with runs of random bytes); a size a packet cannot carry is skipped.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "net/Packet.h"

namespace {

enum PayloadKind { kStageLike = 0, kMixed = 1 };

std::vector<std::uint8_t> Payload(int kind, std::size_t size) {
  std::mt19937 random(20240611u + static_cast<unsigned>(kind));
  std::string text;
  while (text.size() < size) {
    text += "{\"iObstacleType\":" + std::to_string(random() % 4) + ",\"iObstacleCount\":" +
            std::to_string(random() % 5) + ",\"iReverse\":" + std::to_string(random() % 2) + ",\"posX\":" +
            std::to_string(static_cast<int>(random() % 13) - 6) + ".0,\"posY\":" + std::to_string(random() % 300) +
            ".0,\"fSawWidth\":0.0},";
    if (kind == kMixed) {
      for (int i = 0; i < 96; ++i) text += static_cast<char>(random() & 0xff);
    }
  }
  text.resize(size);
  return {text.begin(), text.end()};
}

// A raw deflate stream set up once, as the packet code keeps one per thread.
struct Deflater {
  z_stream z{};
  Deflater() { deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); }
  ~Deflater() { deflateEnd(&z); }
  std::size_t Run(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    deflateReset(&z);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    return z.total_out;
  }
};

struct Inflater {
  z_stream z{};
  Inflater() { inflateInit2(&z, -15); }
  ~Inflater() { inflateEnd(&z); }
  std::size_t Run(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out) {
    inflateReset(&z);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    return z.total_out;
  }
};

// The payload of a run's arguments and the packet that carries it; none (and the run skipped)
// when no packet can carry it.
struct Case {
  std::vector<std::uint8_t> payload;
  std::vector<std::uint8_t> packet;
  std::span<const std::uint8_t> Deflated() const { return std::span(packet).subspan(Packet::HeaderSize); }
};

std::optional<Case> CaseOf(benchmark::State& state) {
  Case c;
  c.payload = Payload(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  c.packet = Packet::MakePacket(Packet::Command::Ping, Packet::Compression::Compression, c.payload);
  if (c.packet.empty()) {
    state.SkipWithError("no packet can carry this payload");
    return std::nullopt;
  }
  return c;
}

void Label(benchmark::State& state, std::size_t compressed) {
  state.SetBytesProcessed(state.iterations() * state.range(1));
  state.counters["compressed_bytes"] = static_cast<double>(compressed);
  state.SetLabel(state.range(0) == kStageLike ? "stage-like" : "mixed");
}

void BM_MakePacket(benchmark::State& state) {
  const std::optional<Case> c = CaseOf(state);
  if (!c) return;
  for (auto _ : state) {
    auto bytes = Packet::MakePacket(Packet::Command::Ping, Packet::Compression::Compression, c->payload);
    benchmark::DoNotOptimize(bytes.data());
  }
  Label(state, c->Deflated().size());
}

void BM_RawDeflate(benchmark::State& state) {
  const std::optional<Case> c = CaseOf(state);
  if (!c) return;
  Deflater deflater;
  std::vector<std::uint8_t> out(deflateBound(&deflater.z, static_cast<uLong>(c->payload.size())));
  std::size_t compressed = 0;
  for (auto _ : state) {
    compressed = deflater.Run(c->payload, out);
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, compressed);
}

// Each packet into a new payload, as a reader that keeps every payload does.
void BM_ReadPacketNewPayload(benchmark::State& state) {
  const std::optional<Case> c = CaseOf(state);
  if (!c) return;
  Packet::Command command = Packet::Command::None;
  for (auto _ : state) {
    Packet::ReadResult result = Packet::ReadPacket(c->packet, command);
    benchmark::DoNotOptimize(result.data.data());
  }
  if (Packet::ReadPacket(c->packet, command).data != c->payload) state.SkipWithError("the packet reads back wrong");
  Label(state, c->Deflated().size());
}

// One payload buffer passed for packet after packet, as the network client does: its main thread
// hands each payload's buffer back to the reader once the handlers have run.
void BM_ReadPacket(benchmark::State& state) {
  const std::optional<Case> c = CaseOf(state);
  if (!c) return;
  Packet::Command command = Packet::Command::None;
  std::vector<std::uint8_t> data;
  std::string error;
  for (auto _ : state) {
    const bool ok = Packet::ReadPacket(c->packet, command, data, error);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(data.data());
  }
  if (data != c->payload) state.SkipWithError("the packet reads back wrong");
  Label(state, c->Deflated().size());
}

void BM_RawInflate(benchmark::State& state) {
  const std::optional<Case> c = CaseOf(state);
  if (!c) return;
  Inflater inflater;
  std::vector<std::uint8_t> out(c->payload.size());
  for (auto _ : state) {
    const std::size_t n = inflater.Run(c->Deflated().data(), c->Deflated().size(), out);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, c->Deflated().size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"payload", "bytes"});
  for (int kind : {kStageLike, kMixed}) {
    for (int size : {1 << 10, 8 << 10, 64 << 10}) b->Args({kind, size});
  }
}

BENCHMARK(BM_MakePacket)->Apply(Sizes);
BENCHMARK(BM_RawDeflate)->Apply(Sizes);
BENCHMARK(BM_ReadPacket)->Apply(Sizes);
BENCHMARK(BM_ReadPacketNewPayload)->Apply(Sizes);
BENCHMARK(BM_RawInflate)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
