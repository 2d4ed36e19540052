#include "platform/command_line/show_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Where the running program lies; empty if the system does not say.
fs::path ProgramFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

// What is wrong with `path` for the PC, which reads only plain files it may
// open; empty when nothing is, or when nothing stands there.
std::string WhyUnreadable(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? "" : std::string("cannot be read: ") + std::strerror(errno);
  }
  if (S_ISDIR(status.st_mode)) return "is a folder";
  if (!S_ISREG(status.st_mode)) return "is not a regular file";
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  close(fd);
  return "";
}

}  // namespace

std::string SetUpShowFolder(const char* program, const std::string& folder, const char* data_file,
                            DosFiles& files) {
  files.current_folder = folder;
  if (data_file == nullptr) return "";
  std::error_code error;
  const fs::path shown = folder.empty() ? fs::current_path(error) : fs::absolute(folder, error);
  // Something the PC cannot read stands under the name: the show opens it
  // and goes on without it, as the PC would.
  if (const std::string why = WhyUnreadable(shown / data_file); !why.empty()) {
    return std::string(program) + ": " + data_file + " in the current folder (" + shown.string() + ") " + why;
  }
  if (fs::exists(shown / data_file, error)) return "";

  const fs::path program_folder = ProgramFolder();
  // The build puts its copy beside the programs it makes.
  const bool built_here = !program_folder.empty() && fs::is_regular_file(program_folder / data_file, error);
  if (!program_folder.empty() && !built_here) {
    // Installed: the data lies at its place beside the programs' folder.
    const fs::path installed = (program_folder / VGA_DEMOS_DATA_FROM_BIN / data_file).lexically_normal();
    if (fs::is_regular_file(installed, error)) {
      files.stand_in_name = data_file;
      files.stand_in_path = installed.string();
      return std::string(program) + ": no " + data_file + " in the current folder (" + shown.string() +
             "); using the installed one, " + installed.string();
    }
  }
  if (built_here) {
    return std::string(program) + ": " + data_file + " was not found in the current folder (" +
           shown.string() + "); the build put one in " + program_folder.string() + " (start " + program +
           " there, or add --dir " + program_folder.string() + ")";
  }
  return std::string(program) + ": " + data_file + " was not found in the current folder (" + shown.string() +
         ")";
}

}  // namespace platform
