// Where the name of an output leads, so that two names are told apart by what
// they resolve to rather than by their text: "./show.mp4", "sub/../show.mp4"
// and the absolute name of the same file are one place.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

struct OutputPlace {
  // The folder the name is in (after links, "." and ".."), or what already
  // stands under the name when that is a folder, a pipe or a device.
  dev_t device = 0;
  ino_t inode = 0;
  // The name in that folder; empty when the place is what stands there.
  std::string name;

  bool operator==(const OutputPlace&) const = default;
};

// Where `path` leads (a trailing '/' names a folder); nothing when the folder
// it would be in cannot be looked at.
std::optional<OutputPlace> PlaceOf(std::string path);

// The folder a file named `path` is made in, as a place.
std::optional<OutputPlace> FolderPlaceOf(const std::string& path);

}  // namespace platform
