#include "platform/host_support/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <vector>

namespace platform {
namespace {

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

// The module by name, looked for where the dynamic loader looks for what the
// program itself opens (its RUNPATH first). Asked of the program's own
// search path rather than by dlopen(name): a sanitizer's runtime stands
// between the program and dlopen, and a call from it would search the
// runtime's path instead.
void* OpenOnTheProgramsPath(const char* name) {
  void* program = dlopen(nullptr, RTLD_NOW);
  Dl_serinfo size{};
  if (program == nullptr || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return nullptr;
  std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
  auto* paths = reinterpret_cast<Dl_serinfo*>(storage.data());
  paths->dls_size = size.dls_size;
  paths->dls_cnt = size.dls_cnt;
  if (dlinfo(program, RTLD_DI_SERINFO, paths) != 0) return nullptr;
  for (unsigned i = 0; i < paths->dls_cnt; ++i) {
    const std::string candidate = std::string(paths->dls_serpath[i].dls_name) + "/" + name;
    if (access(candidate.c_str(), F_OK) == 0) return dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  return nullptr;
}

}  // namespace

void* LoadModuleEntry(const char* what, const char* file_name, const char* entry, std::string* error) {
  const std::string installed = ProgramFolder() + MODULES_FROM_BIN "/" + file_name;
  void* module = dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
  // An installed module that is there but does not load says why itself.
  if (module == nullptr && access(installed.c_str(), F_OK) != 0) {
    module = OpenOnTheProgramsPath(file_name);
    if (module == nullptr) module = dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
  }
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
