// A process-wide object that is made on first use and never destroyed. Code
// that runs while the program's static objects are being destroyed at exit
// (a destructor that writes the trace log, a deferred-deletion list, a box
// shown at the end) may still need it, and C++ leaves the order of those
// destructions across source files open. What the object holds goes back to
// the system with the process.
#pragma once

#include <new>
#include <utility>

namespace platform {

// Meant for function-local statics: `static NeverDestroyed<T> x; x.get()`.
// The wrapper itself has nothing to destroy, so no exit step is registered.
template <typename T>
class NeverDestroyed {
 public:
  template <typename... Args>
  explicit NeverDestroyed(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace platform
