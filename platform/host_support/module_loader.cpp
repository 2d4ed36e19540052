#include "platform/host_support/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace platform {
namespace {

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

void* LoadModuleEntry(const char* what, const char* file_name, const char* entry, std::string* error) {
  const std::string installed = ProgramFolder() + MODULES_FROM_BIN "/" + file_name;
  void* module = dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
  // An installed module that is there but does not load says why itself.
  if (module == nullptr && access(installed.c_str(), F_OK) != 0)
    module = dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    *error = std::string("cannot load ") + what + ": " + dlerror();
    return nullptr;
  }
  // What the module makes runs its code until the end: it stays loaded.
  void* found = dlsym(module, entry);
  if (found == nullptr) *error = std::string(what) + " module is incomplete: " + dlerror();
  return found;
}

}  // namespace platform
