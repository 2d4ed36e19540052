#include "platform/window/window_host_loader.h"

#include "platform/host_support/module_loader.h"
#include "platform/window/window_host_module.h"

namespace platform {
namespace {

struct LoadedModule {
  OpenWindowHostEntry open = nullptr;
  std::string error;  // why it could not be loaded
};

LoadedModule LoadModule() {
  LoadedModule loaded;
  loaded.open = reinterpret_cast<OpenWindowHostEntry>(
      LoadModuleEntry("the window", WINDOW_HOST_MODULE_NAME, kOpenWindowHostEntryName, &loaded.error));
  return loaded;
}

}  // namespace

std::unique_ptr<ViewerHost> LoadWindowHost(const char* title, const WindowOptions& options,
                                           std::string* error) {
  static const LoadedModule module = LoadModule();
  if (module.open == nullptr) {
    *error = module.error;
    return nullptr;
  }
  return std::unique_ptr<ViewerHost>(module.open(title, options, error));
}

}  // namespace platform
