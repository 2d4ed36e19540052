/*
 * Forwards a request for a window to the entry point of a module loaded at run time.
 */
#include "platform/window/window_host_loader.h"

#include "platform/host_support/module_loader.h"
#include "platform/window/window_host_module.h"

namespace platform {
std::unique_ptr<ViewerHost> LoadWindowHost(const char* title, const WindowOptions& options,
                                           std::string* error) {
  // A failed load is kept too: later calls report the same error.
  static const auto module =
      LoadEntry<OpenWindowHostEntry>("the window", WINDOW_HOST_MODULE_NAME, kOpenWindowHostEntryName);
  if (module.open == nullptr) {
    *error = module.error;
    return nullptr;
  }
  return std::unique_ptr<ViewerHost>(module.open(title, options, error));
}

}  // namespace platform
