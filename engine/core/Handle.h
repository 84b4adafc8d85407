#pragma once
/// Weak handles to scene objects and components: an index into a process-wide slot table plus
/// a 32-bit generation, so that `Get()` reads as none once the target has been destroyed.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

class Trackable;

namespace detail {
/// One entry of the process-wide slot table.
struct HandleSlot {
  Trackable* target = nullptr;
  std::uint32_t generation = 1;
};
/// The slot table, main thread only. Visible here so that resolving a handle is inlined.
inline std::vector<HandleSlot> g_handleSlots;
/// Slots free for reuse.
inline std::vector<std::uint32_t> g_freeHandleSlots;
}  // namespace detail

/// Base of everything a weak handle can point at (objects and components).
class Trackable {
 public:
  Trackable();
  virtual ~Trackable();
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;

  /// Slot index in the handle table.
  std::uint32_t SlotIndex() const { return slot_; }
  /// Generation of the slot when this was registered.
  std::uint32_t Generation() const { return generation_; }
  /// False once Invalidate has run.
  bool Alive() const { return registered_; }
  /// Makes every handle to this read as none from now on (destruction has begun).
  void Invalidate();

  /// Looks up a live trackable by slot and generation; null when gone. Main thread only.
  static Trackable* Lookup(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= detail::g_handleSlots.size()) return nullptr;
    const detail::HandleSlot& s = detail::g_handleSlots[slot];
    return s.generation == generation ? s.target : nullptr;
  }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool registered_ = false;
};

/// A weak reference to an object or component of type T.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit from a pointer, like assignment in a scene field
    if (target) {
      slot_ = target->SlotIndex();
      generation_ = target->Generation();
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  /// The target, or null once it has been destroyed (or when never set).
  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(Trackable::Lookup(slot_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  /// Forgets the target.
  void Reset() { slot_ = generation_ = 0; }
  /// The handle slot and generation the reference was made with (0 and 0 when never set), for
  /// telling targets apart without resolving the reference.
  std::uint32_t SlotIndex() const { return slot_; }
  std::uint32_t Generation() const { return generation_; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace eng
