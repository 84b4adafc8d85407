#pragma once
/// Destroying an object a number of seconds from now, whatever becomes of the code that asked.

namespace eng {
class Object;
}

/// Timed destruction of flecks and particle effects.
class DelayedDestroy {
 public:
  /// Queues `object` for destruction once `seconds` of game time have passed (in the timer phase
  /// of that frame; 0 or less: this frame's). The timer belongs to no component, so it still
  /// fires after the component that set it is gone; an object destroyed earlier is left alone.
  static void Schedule(eng::Object& object, float seconds);
};
