// soundgen: the source of the shipped sound clips. Every clip is synthesised by a recipe in
// Clips.cpp (the music in Music.cpp); nothing is recorded or downloaded.
//   soundgen <folder>          writes every clip as <key>.wav plus README.md, then checks them
//   soundgen --check <folder>  only checks the clips already in <folder>
// The noise is seeded, so two runs write identical bytes. Exits non-zero when a write or a
// check fails.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/FileUtil.h"
#include "tools/soundgen/ClipCheck.h"
#include "tools/soundgen/Clips.h"

namespace {

using soundgen::ClipSpec;

std::string Readme(const std::vector<std::pair<const ClipSpec*, double>>& written) {
  std::string text =
      "# Sounds\n\n"
      "Synthesised by `tools/soundgen` (`soundgen data/Sounds` rewrites them, `soundgen --check data/Sounds`\n"
      "checks them). Mono, 16-bit, 22050 Hz, peaks at -3 dBFS. Each line: key, length, sound, and the\n"
      "suggested sound player entry (maxAudioCount, loopSound).\n\n";
  for (const auto& [spec, seconds] : written) {
    text += fmt::format("- `{}` — {:.2f} s — {} — maxAudioCount {}, loopSound {}\n", spec->key, seconds,
                        spec->description, spec->iMaxAudioCount, spec->bLoop ? "true" : "false");
  }
  text +=
      "\n`sound_warning` should keep maxAudioCount 1: the alert blink asks for it on every frame of each lit\n"
      "half-period, so with more sources it would start a new copy every frame.\n";
  return text;
}

int Generate(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << fmt::format("soundgen: cannot create {}: {}\n", folder.string(), ec.message());
    return 1;
  }
  std::vector<std::pair<const ClipSpec*, double>> written;
  for (const ClipSpec& spec : soundgen::AllClips()) {
    const eng::AudioClip clip = eng::AudioClip::FromSamples(
        std::string(spec.key), soundgen::kSampleRate, soundgen::ToPcm(soundgen::RenderFinished(spec)), 1);
    std::string error;
    if (!clip.SaveWav(folder / (std::string(spec.key) + ".wav"), error)) {
      std::cerr << "soundgen: " << error << "\n";
      return 1;
    }
    written.emplace_back(&spec, clip.Length());
  }
  std::string error;
  if (!eng::WriteFileAtomic(folder / "README.md", Readme(written), &error)) {
    std::cerr << "soundgen: " << error << "\n";
    return 1;
  }
  std::cout << fmt::format("wrote {} clips to {}\n", written.size(), folder.string());
  return soundgen::CheckFolder(folder, std::cout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) != "--check") return Generate(argv[1]);
  if (argc == 3 && std::string_view(argv[1]) == "--check") return soundgen::CheckFolder(argv[2], std::cout) ? 0 : 1;
  std::cerr << "usage: soundgen <output folder>\n       soundgen --check <folder>\n";
  return 2;
}
