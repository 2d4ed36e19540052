#include "platform/pc/dos_files.h"

#include <unistd.h>

#include "platform/pc/running_pc.h"

namespace platform {

std::string HostPath(std::string_view name) {
  const DosFiles& files = machine().dos_files;
  std::string path =
      files.current_folder.empty() ? std::string(name) : files.current_folder + "/" + std::string(name);
  // A file present in the folder wins; an empty stand_in_name turns the fallback off.
  if (!files.stand_in_name.empty() && name == files.stand_in_name && ::access(path.c_str(), F_OK) != 0) {
    return files.stand_in_path;
  }
  return path;
}

}  // namespace platform
