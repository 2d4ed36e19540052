// Pictures as PNG files (8-bit RGB).
#pragma once

#include <cstdio>
#include <string>

#include "platform/pc/picture.h"

namespace platform {

struct PngOptions {
  // zlib's 0..9: frames of a recording favour speed, screenshots size.
  int compression = 6;
};

// Writes `picture` to a new file `path`, failing rather than replace a file
// that is already there; on failure says why and leaves no file behind.
bool WritePng(const std::string& path, const Picture& picture, PngOptions options, std::string* error);

// Writes `picture` to the open `file`, which stays the caller's to close;
// false if libpng failed (a failed write among them) or its module cannot
// be loaded.
bool WritePngTo(std::FILE* file, const Picture& picture, int compression);

// The encoding lives in a module of its own (png_writer_module.h), loaded at
// the first picture: false and why when it cannot be.
bool LoadPngWriter(std::string* error);

}  // namespace platform
