#pragma once
/// The world's audio: the output device, the library of clips by name, and the game-time clock
/// that silent voices run on.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/World.h"

namespace eng {

class AudioClip;

/// What `AudioSystem::LoadClipsFrom` found in a folder.
struct ClipLoadReport {
  int iLoaded = 0;       // clips added to the library
  int iFailed = 0;       // .wav files that could not be read (each logged as an error)
  bool bFolderRead = false;  // false when the folder itself could not be listed
};

/// Owns the world's `AudioDevice` and its clips. The device is opened on first use in the mode
/// the application chose (`Silent` unless told otherwise), so headless runs and tests never
/// touch a sound card. At the end of every frame the device's game clock advances by the
/// frame time, so a clip started in one frame is playing in every later frame until exactly its
/// length of game time has passed, whatever the machine's speed. Main thread only.
class AudioSystem : public System {
 public:
  /// The system of `world`, added on first use with `AudioMode::Silent`.
  static AudioSystem& Of(World& world);
  /// The system of `world`, added on first use with `mode`. On an existing system this is
  /// `Configure(mode)`.
  static AudioSystem& Of(World& world, AudioMode mode);

  /// A system that will open its device in `mode`.
  AudioSystem(World& world, AudioMode mode);
  ~AudioSystem() override;

  /// Chooses the device mode. Only the choice made before the device opens counts: a later
  /// different choice is refused with a warning and returns false.
  bool Configure(AudioMode mode);
  /// The mode asked for (the device may have fallen back to `Silent`; see `Device().Mode()`).
  AudioMode RequestedMode() const { return mode_; }
  /// The device, opened now in the chosen mode if it is not open yet.
  AudioDevice& Device();
  /// True once the device has been opened.
  bool DeviceOpen() const { return device_ != nullptr; }

  /// Loads every `.wav` file directly in `folder` (extension in any case) into the library,
  /// each named after its file without the extension, in file-name order. A file that cannot be
  /// read is logged as an error and skipped; the others still load.
  [[nodiscard]] ClipLoadReport LoadClipsFrom(const std::filesystem::path& folder);
  /// Adds a clip under its name and returns the shared copy; a clip already of that name is
  /// replaced (sources that hold the old one keep playing it).
  std::shared_ptr<const AudioClip> AddClip(AudioClip clip);
  /// Same, for a clip already shared.
  std::shared_ptr<const AudioClip> AddClip(std::shared_ptr<const AudioClip> clip);
  /// The clip of that name, or null.
  std::shared_ptr<const AudioClip> FindClip(std::string_view name) const;
  /// Number of clips in the library.
  std::size_t ClipCount() const { return clips_.size(); }
  /// The names of the clips in the library, in name order.
  std::vector<std::string> ClipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
  }

  /// Advances the device's game clock by this frame's time.
  void OnFrameEnd() override;

 private:
  World& world_;
  AudioMode mode_;
  std::unique_ptr<AudioDevice> device_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace eng
