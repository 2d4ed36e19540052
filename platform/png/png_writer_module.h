// The PNG writer lives in a module of its own, loaded at the first picture
// written: libpng and zlib are no use to a run that writes no PNG file. This
// is the module's one entry point.
#pragma once

#include <cstdio>

#include "platform/pc/picture.h"

namespace platform {

// WritePngTo's work (png_writer.h), inside the module.
using WritePngToEntry = bool (*)(std::FILE* file, const Picture& picture, int compression);

inline constexpr char kWritePngToEntryName[] = "WritePngToInModule";

}  // namespace platform
