#include "platform/command_line/show_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/pc/dos_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Where the running program lies; empty if the system does not say.
fs::path ProgramFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

}  // namespace

void SetUpShowFolder(const char* program, const std::string& folder, const char* data_file) {
  SetCurrentFolder(folder);
  if (data_file == nullptr) return;
  std::error_code error;
  const fs::path shown = folder.empty() ? fs::current_path(error) : fs::absolute(folder, error);
  if (fs::is_regular_file(shown / data_file, error)) return;

  const fs::path program_folder = ProgramFolder();
  const fs::path build_folder = VGA_DEMOS_BUILD_DIR;
  if (!program_folder.empty() && !SameFolder(program_folder, build_folder)) {
    // Installed: the data lies at its place beside the programs' folder.
    const fs::path installed = (program_folder / VGA_DEMOS_DATA_FROM_BIN / data_file).lexically_normal();
    if (fs::is_regular_file(installed, error)) {
      SetStandInFile(data_file, installed.string());
      std::fprintf(stderr, "%s: no %s in the current folder (%s); using the installed one, %s\n", program,
                   data_file, shown.c_str(), installed.c_str());
      return;
    }
  }
  if (fs::is_regular_file(build_folder / data_file, error)) {
    std::fprintf(stderr,
                 "%s: %s was not found in the current folder (%s); the build put one in %s (start %s "
                 "there, or add --dir %s)\n",
                 program, data_file, shown.c_str(), build_folder.c_str(), program, build_folder.c_str());
  } else {
    std::fprintf(stderr, "%s: %s was not found in the current folder (%s)\n", program, data_file,
                 shown.c_str());
  }
}

}  // namespace platform
