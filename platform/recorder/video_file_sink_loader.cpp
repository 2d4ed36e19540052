// OpenVideoFileSink for the programs: loads the encoder module on first use,
// from where an installed program's module lies beside its folder, or else
// by name, which finds the build's module through the RUNPATH the build gives
// what it runs.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/recorder/video_file_sink.h"
#include "platform/recorder/video_file_sink_module.h"

namespace platform {
namespace {

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

struct LoadedModule {
  OpenVideoFileSinkEntry open = nullptr;
  std::string error;  // why it could not be loaded
};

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

LoadedModule LoadModule() {
  const std::string installed = ProgramFolder() + VIDEO_ENCODER_MODULE_FROM_BIN "/" VIDEO_ENCODER_MODULE_NAME;
  void* module = dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
  // An installed module that is there but does not load says why itself.
  if (module == nullptr && access(installed.c_str(), F_OK) != 0) {
    module = OpenOnTheProgramsPath(VIDEO_ENCODER_MODULE_NAME);
    if (module == nullptr) module = dlopen(VIDEO_ENCODER_MODULE_NAME, RTLD_NOW | RTLD_LOCAL);
  }
  if (module == nullptr) return {nullptr, std::string("cannot load the video encoder: ") + dlerror()};
  // The module stays loaded: the sinks it makes run its code until the end.
  auto open = reinterpret_cast<OpenVideoFileSinkEntry>(dlsym(module, kOpenVideoFileSinkEntryName));
  if (open == nullptr) return {nullptr, std::string("the video encoder module is incomplete: ") + dlerror()};
  return {open, {}};
}

}  // namespace

std::unique_ptr<FrameSink> OpenVideoFileSink(const std::string& path, VideoFormat format, FrameSize size,
                                             std::string* error) {
  static const LoadedModule module = LoadModule();
  if (module.open == nullptr) {
    *error = path + ": " + module.error;
    return nullptr;
  }
  return std::unique_ptr<FrameSink>(module.open(path, format, size, error));
}

}  // namespace platform
