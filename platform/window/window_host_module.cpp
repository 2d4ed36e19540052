// The window module's entry point (window_host_module.h).
#include "platform/window/window_host_module.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) platform::ViewerHost* OpenWindowHostInModule(
    const char* title, const platform::WindowOptions& options, std::string* error) {
  return platform::OpenWindowHost(title, options, error).release();
}

// The entry point keeps the type the loader calls it by.
static_assert(std::is_same_v<decltype(&OpenWindowHostInModule), platform::OpenWindowHostEntry>);
