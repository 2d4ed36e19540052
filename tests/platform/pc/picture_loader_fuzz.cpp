// Drives the picture loader with arbitrary files on the disk: the file is
// read in pieces into display memory and the unit's target palette, and must
// give what the decoder gives for the whole file in memory.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/pc/dac.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/machine.h"
#include "platform/pc/pcx_decoder.h"
#include "platform/pc/picture_unit.h"

using namespace platform;

namespace {

// One file for the whole run, rewritten for each input.
const std::string& PicturePath() {
  static const std::string path = [] {
    std::string pattern = "/tmp/picture_loader_fuzz_XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
  }();
  return path;
}

void WriteFile(const std::uint8_t* data, std::size_t size) {
  const int fd = open(PicturePath().c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  close(fd);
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
