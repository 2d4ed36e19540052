/*
 * Loads the encoder's module on first use and passes each picture to its one entry point; writing
 * to a path adds creating, closing and, on failure, removing the file.
 */
#include "platform/png/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host_support/module_loader.h"
#include "platform/png/png_writer_module.h"

namespace platform {
namespace {

const LoadedEntry<WritePngToEntry>& PngWriterModule() {
  // Initialised once per process, so a failed load is kept too: later calls give the same error
  // without trying again.
  static const auto module =
      LoadEntry<WritePngToEntry>("the PNG writer", PNG_WRITER_MODULE_NAME, kWritePngToEntryName);
  return module;
}

}  // namespace

bool LoadPngWriter(std::string* error) {
  if (PngWriterModule().open != nullptr) return true;
  *error = PngWriterModule().error;
  return false;
}

bool WritePngTo(std::FILE* file, const Picture& picture, int compression) {
  const WritePngToEntry write = PngWriterModule().open;
  return write != nullptr && write(file, picture, compression);
}

bool WritePng(const std::string& path, const Picture& picture, PngOptions options, std::string* error) {
  if (!LoadPngWriter(error)) {
    *error = path + ": " + *error;
    return false;
  }
  // Opened only once the module has loaded, so a failed load leaves no empty file.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WritePngTo(file, picture, options.compression);
  // Closing comes first in the test so that it happens even after a failed encode; buffered bytes
  // may reach the disk only here.
  if (std::fclose(file) != 0 || !written) {
    *error = path + ": " + (written ? std::strerror(errno) : "cannot write the PNG");
    // The file is this call's own: "wbx" made it.
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
