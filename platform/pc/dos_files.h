// The PC's disk is a folder of the host: the show opens files by bare name in
// the PC's current folder.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct DosFiles {
  std::string current_folder;  // a host folder; "": the process's own
  // A file the show opens as `stand_in_name` that the current folder lacks is
  // read from `stand_in_path` instead (an installed copy of the program's data).
  std::string stand_in_name, stand_in_path;
};

void SetCurrentFolder(std::string folder);
void SetStandInFile(std::string name, std::string path);

// The host path that opening `name` reads.
std::string HostPath(std::string_view name);

}  // namespace platform
