#pragma once
/// An event of a UI element (a click, a changed value): listeners added and removed at run
/// time, called in the order they were added.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

/// A list of listeners called by `Invoke`. A listener added while the event is being invoked
/// runs from the next invocation on; one removed meanwhile is not called any more, even in the
/// current invocation (a helper that unhooks itself on the first call is called once).
template <class... Args>
class UiEvent {
 public:
  /// A listener of this event.
  using Listener = std::function<void(Args...)>;
  /// Identifies a listener for its removal.
  using ListenerId = int;

  /// Adds a listener; returns the id that removes it again.
  ListenerId AddListener(Listener listener) {
    auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(listener), false});
    entries_.push_back(entry);
    return entry->id;
  }
  /// Removes the listener with this id; false when there is none.
  bool RemoveListener(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id != id) continue;
      (*it)->removed = true;
      entries_.erase(it);
      return true;
    }
    return false;
  }
  /// Removes every listener.
  void RemoveAllListeners() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  /// Number of listeners.
  int ListenerCount() const { return static_cast<int>(entries_.size()); }
  /// Calls every listener in the order they were added.
  void Invoke(Args... args) {
    const std::vector<std::shared_ptr<Entry>> current = entries_;
    for (const auto& e : current) {
      if (!e->removed && e->fn) e->fn(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    bool removed;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId lastId_ = 0;
};

}  // namespace eng
