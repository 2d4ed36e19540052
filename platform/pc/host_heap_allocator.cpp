// The global operator new and delete of every native program that links the
// PC: the library's own, told to the watch (host_heap_watch.h), so that every
// std::string and std::vector a show makes is counted. The library's array,
// nothrow and sized forms call these. A sanitizer's allocator is watched
// through its hooks instead, and keeps its own operator new.
#include <cstdlib>
#include <new>

#include "platform/pc/host_heap_watch.h"

#ifndef HOST_HEAP_SANITIZER

void* operator new(std::size_t size) {
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
      platform::NoteHostBlockHanded();
      return block;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  platform::NoteHostBlockTakenBack();
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

#endif
