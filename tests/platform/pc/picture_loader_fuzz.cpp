// Drives the picture loader with arbitrary files on the disk: the file is
// read in pieces into display memory and the unit's target palette, and must
// give what the decoder gives for the whole file in memory.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/pcx_decoder.h"
#include "platform/pc/picture_unit.h"
#include "platform/pc/running_pc.h"

using namespace platform;

namespace {

// One file for the whole run, rewritten for each input: a file in memory,
// which goes with the process however it ends, opened by the loader through
// its name under /proc.
int PictureFile() {
  static const int fd = [] {
    const int made = memfd_create("picture_loader_fuzz", MFD_CLOEXEC);
    if (made < 0) std::abort();
    return made;
  }();
  return fd;
}

const std::string& PicturePath() {
  static const std::string path = "/proc/self/fd/" + std::to_string(PictureFile());
  return path;
}

void WriteFile(const std::uint8_t* data, std::size_t size) {
  const int fd = PictureFile();
  if (ftruncate(fd, 0) != 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFile(data, size);
  PowerOn(0);
  InitPictureUnit();
  LoadPictureToScreen(PicturePath());
  const pcx::Decoded whole = pcx::Decode(std::span(data, size));

  const PictureError expected = whole.verdict == pcx::Verdict::kOldVersion  ? PictureError::kOldVersion
                                : whole.verdict == pcx::Verdict::kNoPalette ? PictureError::kNoPalette
                                                                            : PictureError::kNone;
  if (LastPictureError() != expected) std::abort();
  for (std::size_t offset = 0; offset < kDisplayMemorySize; ++offset) {
    const std::uint8_t want = offset < whole.pixels.size() ? whole.pixels[offset] : 0;
    if (display_memory()[offset] != want) std::abort();
  }
  // The target palette shows in the DAC once faded in; without a palette in
  // the file it stays the black it was.
  FadeInPalette(0);
  for (int i = 0; i < 256; ++i) {
    const DacColour& entry = dac().entries[i];
    const bool decoded = whole.verdict == pcx::Verdict::kDecoded;
    if (entry.red != (decoded ? whole.palette[3 * i] : 0) ||
        entry.green != (decoded ? whole.palette[3 * i + 1] : 0) ||
        entry.blue != (decoded ? whole.palette[3 * i + 2] : 0)) {
      std::abort();
    }
  }
  return 0;
}
