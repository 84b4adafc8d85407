#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ModeName(AudioMode mode) {
  switch (mode) {
    case AudioMode::Real: return "real";
    case AudioMode::Silent: return "silent";
    case AudioMode::Loopback: return "loopback";
  }
  return "unknown";
}

bool IsWav(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".wav";
}

}  // namespace

AudioSystem& AudioSystem::Of(World& world) {
  return world.SystemOf<AudioSystem>(world, AudioMode::Silent);
}

AudioSystem& AudioSystem::Of(World& world, AudioMode mode) {
  // A system made here already runs in `mode`, so configuring it again changes nothing.
  AudioSystem& system = world.SystemOf<AudioSystem>(world, mode);
  (void)system.Configure(mode);
  return system;
}

AudioSystem::AudioSystem(World& world, AudioMode mode) : world_(world), mode_(mode) {}

// Sources hold voices on the device; the world frees every component before its systems, so
// by now they are gone (and a straggler would only be detached, never left dangling).
AudioSystem::~AudioSystem() = default;

bool AudioSystem::Configure(AudioMode mode) {
  if (mode == mode_) return true;
  if (device_) {
    Log::Warning(fmt::format("Audio: the device is already open in {} mode; {} mode is ignored", ModeName(mode_),
                             ModeName(mode)));
    return false;
  }
  mode_ = mode;
  return true;
}

AudioDevice& AudioSystem::Device() {
  if (!device_) device_ = AudioDevice::Open(mode_);
  return *device_;
}

ClipLoadReport AudioSystem::LoadClipsFrom(const fs::path& folder) {
  ClipLoadReport report;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && IsWav(it->path())) files.push_back(it->path());
  }
  if (ec) {
    Log::Error(fmt::format("Audio: cannot read the clip folder \"{}\": {}", folder.string(), ec.message()));
    return report;
  }
  report.bFolderRead = true;
  // Directory order differs between file systems; names decide which of two clips wins.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string error;
    std::optional<AudioClip> clip = AudioClip::LoadWav(file, error);
    if (!clip) {
      Log::Error(fmt::format("Audio: clip not loaded: {}", error));
      ++report.iFailed;
      continue;
    }
    AddClip(std::move(*clip));
    ++report.iLoaded;
  }
  return report;
}

std::shared_ptr<const AudioClip> AudioSystem::AddClip(AudioClip clip) {
  return AddClip(std::make_shared<const AudioClip>(std::move(clip)));
}

std::shared_ptr<const AudioClip> AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return nullptr;
  auto [it, inserted] = clips_.try_emplace(clip->Name(), clip);
  if (!inserted) {
    Log::Warning(fmt::format("Audio: clip \"{}\" replaces an earlier clip of that name", clip->Name()));
    it->second = clip;
  }
  return clip;
}

std::shared_ptr<const AudioClip> AudioSystem::FindClip(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

void AudioSystem::OnFrameEnd() {
  // Only a device that exists has voices to drive; opening one just to tick it is pointless.
  if (device_) device_->Update(world_.DeltaTime());
}

}  // namespace eng
