// The rule that makes snapshots sound: the show keeps nothing on the host's
// heap across a frame's end. A snapshot copies the show's stack as bytes and
// puts them back at the same addresses; a block of the host's heap that the
// stack held then (a std::string, a std::vector) comes back as a pointer to
// a block freed since, or freed twice. What the show keeps between frames
// lives in the machine: its globals and the runtime's heap.
//
// The watch holds the show to it: while a show's fiber runs, every block the
// host's allocator hands out counts one up and every block it takes back one
// down, and at each frame's end the count must be back where it was. Only the
// native builds count (the page's allocator is emscripten's own).
#pragma once

#include <cstdint>
#include <utility>

// Whether the build's allocator is a sanitizer's, which is watched through
// its hooks rather than through a replaced operator new.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HOST_HEAP_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define HOST_HEAP_SANITIZER 1
#endif
#endif

namespace platform {

// Where the calling thread's blocks count: the balance of the show that runs
// on it; null while none does.
inline constinit thread_local std::int64_t* host_heap_balance = nullptr;

// What the host's allocator tells the watch of each block.
inline void NoteHostBlockHanded() {
  if (host_heap_balance != nullptr) ++*host_heap_balance;
}
inline void NoteHostBlockTakenBack() {
  if (host_heap_balance != nullptr) --*host_heap_balance;
}

// While it lives, the blocks handed out and taken back are not the show's:
// for a device that grows, on the show's stack, what the machine or its
// runner keep as values (the heap's list of blocks, the chapters begun).
class HostSideBlocks {
 public:
  HostSideBlocks() : balance_(std::exchange(host_heap_balance, nullptr)) {}
  ~HostSideBlocks() { host_heap_balance = balance_; }
  HostSideBlocks(const HostSideBlocks&) = delete;
  HostSideBlocks& operator=(const HostSideBlocks&) = delete;

 private:
  std::int64_t* balance_;
};

// At a frame's end: a show whose balance is above 0 holds blocks of the
// host's heap across it, and is stopped here with a message that says so.
// Below 0 it has given back blocks of the host's own, which a snapshot does
// not copy: the balance starts again from 0.
void CheckNoHostHeapHeld(std::int64_t* balance);

}  // namespace platform
