// A sanitizer has an allocator of its own, which calls hooks on every block
// it hands out and takes back (its operator new included): they are
// installed here. Elsewhere every program replaces the global operator new
// and delete (host_heap_allocator.cpp), which tell the watch.
#include "platform/pc/host_heap_watch.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void CheckNoHostHeapHeld(std::int64_t* balance) {
  if (*balance <= 0) {
    *balance = 0;
    return;
  }
  std::fprintf(
      stderr,
      "The show keeps %lld block(s) of the host's heap (a std::string, a std::vector, a new) across a "
      "frame's end: a snapshot of it could not be put back. What the show keeps between frames "
      "belongs in the machine: its globals (ProgramGlobals) or the runtime's heap (GetMem).\n",
      static_cast<long long>(*balance));
  std::abort();
}

}  // namespace platform

#ifdef HOST_HEAP_SANITIZER

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

void OnMalloc(const volatile void*, std::size_t) { platform::NoteHostBlockHanded(); }
void OnFree(const volatile void*) { platform::NoteHostBlockTakenBack(); }

[[maybe_unused]] const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);

}  // namespace

#endif
