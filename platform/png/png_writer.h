// Pictures as PNG files (8-bit RGB).
#pragma once

#include <string>

#include "platform/pc/picture.h"

namespace platform {

struct PngOptions {
  // Fail rather than replace a file that is already there.
  bool exclusive = false;
  // zlib's 0..9: frames of a recording favour speed, screenshots size.
  int compression = 6;
};

// Writes `picture` to `path`; on failure says why and leaves no file behind.
bool WritePng(const std::string& path, const Picture& picture, PngOptions options, std::string* error);

}  // namespace platform
