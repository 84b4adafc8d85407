#pragma once
/// Legacy animation: a set of named clips on an object, played and stopped by name.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace eng {

/// One clip of a legacy animation.
struct LegacyClip {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  /// Places the object's parts for a normalized time (0 at the start, 1 at the end; a looping
  /// clip wraps back to 0). May be empty.
  std::function<void(Object& model, float normalizedTime)> pose;
};

/// Plays one named clip at a time on its object. `Play` starts a clip from time 0 at once
/// (stopping any other); the frame's animation phase then advances it by frame time x speed and
/// poses the object. A non-looping clip stops by itself after its last pose, which shows the
/// end of the clip (normalized time 1). Stopping rewinds a clip but leaves the object as it was
/// last posed. Disabling the component holds the clip where it is until it is enabled again.
class LegacyAnimation : public Component {
 public:
  /// Adds a clip; a clip of the same name is replaced (and stopped, if it was playing).
  void AddClip(LegacyClip clip);
  /// True when a clip of that name exists.
  bool HasClip(std::string_view name) const;

  /// Starts the named clip from time 0, stopping the one that was playing. False (with a
  /// warning) for an unknown name.
  bool Play(std::string_view name);
  /// Stops the named clip if it is the one playing.
  void Stop(std::string_view name);
  /// Stops whatever clip is playing.
  void Stop();
  /// True while the named clip is playing.
  bool IsPlaying(std::string_view name) const;
  /// True while any clip is playing.
  bool IsPlaying() const { return playing_ >= 0; }
  /// Name of the clip playing, empty when none is.
  std::string_view PlayingClip() const;
  /// Time in the playing clip divided by its length (0 when none is playing); unwrapped.
  float NormalizedTime() const;

  /// Multiplies the advance of every clip.
  void SetSpeed(float speed) { fSpeed_ = speed; }
  float Speed() const { return fSpeed_; }

  /// The animation phase: advances the playing clip and poses the object.
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int FindClip(std::string_view name) const;

  std::vector<LegacyClip> clips_;
  int playing_ = -1;
  float fTime_ = 0;  // seconds into the playing clip
  float fSpeed_ = 1.0f;
};

}  // namespace eng
