// The runtime heap's bytes (runtime.h): one buffer of the heap's whole
// capacity, made with the arena and never moved, for the show holds
// addresses into it. A copy of an arena (a snapshot's) has a buffer of its
// own; copying one back into the arena it came from copies the bytes the
// blocks have reached into that arena's buffer, where they were.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

class HeapArena {
 public:
  explicit HeapArena(std::uint32_t capacity) : bytes_(new std::uint8_t[capacity]), capacity_(capacity) {}
  HeapArena(const HeapArena& other) : HeapArena(other.capacity_) { CopyReached(other); }
  // Another arena's bytes into this one's buffer. Both are one machine's
  // heap at two moments, of one capacity: a heap of another size is another
  // heap, which the show's addresses do not lead into.
  HeapArena& operator=(const HeapArena& other) {
    if (other.capacity_ != capacity_) {
      std::fprintf(stderr,
                   "A heap of %u bytes cannot take the bytes of a heap of %u: it is another machine's\n",
                   capacity_, other.capacity_);
      std::abort();
    }
    if (&other != this) CopyReached(other);
    return *this;
  }
  // Moving hands the buffer on whole, where it lies (a snapshot kept in a
  // list, another heap put in place of this one before the show starts).
  HeapArena(HeapArena&&) noexcept = default;
  HeapArena& operator=(HeapArena&&) noexcept = default;

  std::uint8_t* data() const { return bytes_.get(); }
  std::uint32_t capacity() const { return capacity_; }
  // As far as the blocks have ever reached; a copy holds only that much.
  std::uint32_t reached() const { return reached_; }
  // A block ends at `end`: bytes never reached before start as 0.
  void Reach(std::uint32_t end) {
    if (end <= reached_) return;
    std::memset(bytes_.get() + reached_, 0, end - reached_);
    reached_ = end;
  }

 private:
  void CopyReached(const HeapArena& other) {
    std::memcpy(bytes_.get(), other.bytes_.get(), other.reached_);
    reached_ = other.reached_;
  }

  std::unique_ptr<std::uint8_t[]> bytes_;
  std::uint32_t capacity_;
  std::uint32_t reached_ = 0;
};

}  // namespace platform
