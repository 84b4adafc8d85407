#pragma once
/// Animation controllers: states with a clip length, integer parameters, transitions from any
/// state on "parameter equals value", normalized time and speed. Poses are procedural: a state
/// may carry a function that places the model's parts from the normalized time.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace eng {

/// One state of a controller.
struct AnimatorState {
  std::string name;
  float length = 1.0f;  // clip length in seconds
  bool loop = false;
  /// Places the model's parts for a normalized time (0 at the start; past 1 a looping clip
  /// wraps, a non-looping one holds its last pose). May be empty.
  std::function<void(Object& model, float normalizedTime)> pose;
};

/// A transition from any state to `state` while integer `parameter` equals `value`.
struct AnimatorTransition {
  std::string parameter;
  int value = 0;
  std::string state;
};

/// An animation controller on a model. Parameters and play requests take effect in the frame's
/// animation phase, which then advances the current state by frame time x speed.
class Animator : public Component {
 public:
  /// Adds a state; the first added is the entry state.
  void AddState(AnimatorState state);
  /// Adds a transition from any state.
  void AddTransition(std::string parameter, int value, std::string state);

  /// Sets an integer parameter.
  void SetInteger(std::string_view name, int value);
  /// Reads an integer parameter (0 when never set).
  int GetInteger(std::string_view name) const;
  /// Restarts the named state from normalized time 0 in the next animation phase.
  void Play(std::string_view stateName);

  /// The current state (null when the controller has no states).
  const AnimatorState* CurrentState() const;
  /// True when the current state has this name.
  bool IsName(std::string_view name) const;
  /// Time spent in the current state divided by its clip length; keeps growing past 1.
  float NormalizedTime() const;
  /// Multiplies the advance.
  float speed = 1.0f;

  /// The animation phase: applies play requests and transitions, advances, poses the model.
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int FindState(std::string_view name) const;
  void Enter(int index);

  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  // What each transition's names resolve to, found once: parameters are never removed and
  // map entries stay where they are; states are only appended, so a state once found stays
  // the first of its name. Null and -1 until found.
  struct Resolved {
    const int* parameter = nullptr;
    int state = -1;
  };
  std::vector<Resolved> resolved_;
  std::map<std::string, int, std::less<>> parameters_;
  int current_ = -1;
  int requested_ = -1;
  float time_ = 0;  // seconds in the current state
};

}  // namespace eng
