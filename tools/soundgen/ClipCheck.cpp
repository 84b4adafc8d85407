#include "tools/soundgen/ClipCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>

#include <fmt/format.h>

namespace soundgen {

namespace {

constexpr double kFullScale = 32768.0;
// Above -1 dBFS counts as too hot: the clips are made to peak at -3.
constexpr double kMaxPeakDb = -1.0;
// Below -6 dBFS the level step did not run.
constexpr double kMinPeakDb = -6.0;
// A clip whose average power is this low is, in practice, silence.
constexpr double kMinRmsDb = -40.0;
// One percent of full scale: an end sample above it is an audible click, a mean above it an offset.
constexpr double kQuiet = 0.01 * kFullScale;
// How far either side of a loop's seam the sample-to-sample steps are compared with the seam's.
constexpr std::size_t kSeamWindow = 64;
// A loop may not dip at its seam further than this below its average level: a fade there
// is heard as a gap every time the loop comes round.
constexpr double kSeamDipDb = 20.0;
constexpr double kSeamLevelSeconds = 0.01;

double ToDb(double level) { return level > 0 ? 20.0 * std::log10(level / kFullScale) : -200.0; }

double RmsDb(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
  double power = 0;
  for (std::size_t i = from; i < from + count; ++i) power += static_cast<double>(samples[i]) * samples[i];
  return ToDb(std::sqrt(power / static_cast<double>(std::max<std::size_t>(count, 1))));
}

}  // namespace

ClipStats Measure(const eng::AudioClip& clip) {
  ClipStats stats;
  stats.fSeconds = clip.Length();
  const auto& samples = clip.Samples();
  if (samples.empty()) return stats;
  double peak = 0;
  double power = 0;
  for (std::int16_t s : samples) {
    const double v = s;
    peak = std::max(peak, std::fabs(v));
    power += v * v;
    if (s >= 32767 || s <= -32767) ++stats.iFullScale;
  }
  stats.fPeakDb = ToDb(peak);
  stats.fRmsDb = ToDb(std::sqrt(power / static_cast<double>(samples.size())));
  return stats;
}

ClipStats CheckClip(const ClipSpec& spec, const eng::AudioClip& clip, std::vector<std::string>& problems) {
  if (clip.Channels() != 1) problems.push_back(fmt::format("has {} channels, expected mono", clip.Channels()));
  if (clip.SampleRate() != kSampleRate) {
    problems.push_back(fmt::format("sample rate {} Hz, expected {} Hz", clip.SampleRate(), kSampleRate));
  }
  const ClipStats stats = Measure(clip);
  if (stats.fSeconds < spec.fMinSeconds || stats.fSeconds > spec.fMaxSeconds) {
    problems.push_back(fmt::format("length {:.3f} s is outside {:.2f} .. {:.2f} s", stats.fSeconds, spec.fMinSeconds,
                                   spec.fMaxSeconds));
  }
  const auto& s = clip.Samples();
  if (s.empty()) {
    problems.push_back("has no samples");
    return stats;
  }
  if (stats.iFullScale > 0) problems.push_back(fmt::format("clips: {} samples at full scale", stats.iFullScale));
  if (stats.fPeakDb > kMaxPeakDb) problems.push_back(fmt::format("peak {:.1f} dBFS is too hot", stats.fPeakDb));
  if (stats.fPeakDb < kMinPeakDb) problems.push_back(fmt::format("peak {:.1f} dBFS is too quiet", stats.fPeakDb));
  if (stats.fRmsDb < kMinRmsDb) problems.push_back(fmt::format("near silent: RMS {:.1f} dBFS", stats.fRmsDb));

  double sum = 0;
  for (std::int16_t v : s) sum += v;
  const double mean = sum / static_cast<double>(s.size());
  if (std::fabs(mean) > kQuiet) problems.push_back(fmt::format("offset: mean sample {:.0f}", mean));

  if (!spec.bLoop) {
    if (std::abs(s.front()) > kQuiet) problems.push_back(fmt::format("starts with a click (first sample {})", s.front()));
    if (std::abs(s.back()) > kQuiet) problems.push_back(fmt::format("ends with a click (last sample {})", s.back()));
    return stats;
  }
  // A continuous seam steps from the last sample to the first no further than the signal
  // steps anywhere near it; a cut shows as a jump well beyond its neighbours.
  const std::size_t n = s.size();
  if (n < 4) return stats;
  auto step = [&](std::size_t i) {  // from sample i to the next one round the loop
    return std::abs(static_cast<int>(s[(i + 1) % n]) - static_cast<int>(s[i]));
  };
  const int seam = step(n - 1);
  int nearby = 0;
  const std::size_t window = std::min(kSeamWindow, n / 2 - 1);
  for (std::size_t k = 1; k <= window; ++k) {
    nearby = std::max({nearby, step(n - 1 - k), step(k - 1)});
  }
  // The floor keeps a loop that is near silent at the seam from failing on rounding noise.
  const int allowed = 2 * nearby + 64;
  if (seam > allowed) {
    problems.push_back(
        fmt::format("loop seam jumps by {} (last {} to first {}); nearby steps reach {}", seam, s.back(), s.front(), nearby));
  }
  const std::size_t levelWindow = std::min(n / 2, static_cast<std::size_t>(kSeamLevelSeconds * clip.SampleRate()));
  const double endDb = RmsDb(s, n - levelWindow, levelWindow);
  const double startDb = RmsDb(s, 0, levelWindow);
  if (std::min(endDb, startDb) < stats.fRmsDb - kSeamDipDb) {
    problems.push_back(fmt::format("loop dips at the seam: {:.1f} dBFS before it, {:.1f} dBFS after, {:.1f} dBFS overall",
                                   endDb, startDb, stats.fRmsDb));
  }
  return stats;
}

bool CheckFolder(const std::filesystem::path& folder, std::ostream& out) {
  if (!std::filesystem::is_directory(folder)) {
    out << fmt::format("FAIL {} is not a folder\n", folder.string());
    return false;
  }
  bool allGood = true;
  std::uintmax_t totalBytes = 0;
  std::set<std::string> expected;
  for (const ClipSpec& spec : AllClips()) {
    const std::string file = std::string(spec.key) + ".wav";
    expected.insert(file);
    const std::filesystem::path path = folder / file;
    std::string error;
    std::optional<eng::AudioClip> clip = eng::AudioClip::LoadWav(path, error);
    if (!clip) {
      out << fmt::format("FAIL {:<18} {}\n", spec.key, error);
      allGood = false;
      continue;
    }
    // A size that cannot be read (the file went away after loading) shows as "?" and adds nothing.
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (!ec) totalBytes += bytes;
    std::vector<std::string> problems;
    const ClipStats stats = CheckClip(spec, *clip, problems);
    out << fmt::format("{} {:<18} {:6.3f} s  peak {:5.1f} dBFS  rms {:5.1f} dBFS  {:>7} bytes{}\n",
                       problems.empty() ? "ok  " : "FAIL", spec.key, stats.fSeconds, stats.fPeakDb, stats.fRmsDb,
                       ec ? std::string("?") : std::to_string(bytes), spec.bLoop ? "  loop" : "");
    for (const std::string& p : problems) out << "       " << p << "\n";
    if (!problems.empty()) allGood = false;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& p = entry.path();
    if (p.extension() == ".wav" && !expected.contains(p.filename().string())) {
      out << fmt::format("note {} is not one of the generated clips\n", p.filename().string());
    }
  }
  out << fmt::format("total {} bytes (limit {})\n", totalBytes, kMaxTotalBytes);
  if (totalBytes > kMaxTotalBytes) {
    out << "FAIL the clips are larger than the limit\n";
    allGood = false;
  }
  out << (allGood ? "all clips pass\n" : "some clips FAIL\n");
  return allGood;
}

}  // namespace soundgen
