#include "platform/pc/picture_unit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/costs.h"
#include "platform/pc/dac.h"
#include "platform/pc/dac_ports.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/pcx_decoder.h"
#include "platform/pc/ports.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"

namespace platform {
namespace {

constexpr int kDiskReadError = 100;  // the runtime's code for a failed read
constexpr std::size_t kNameLimit = 79;
constexpr std::size_t kReadBufferBytes = 4096;

PictureUnit& Unit() { return machine().picture_unit; }

void WaitForRetraceStart() {
  ReadStatusWhileRetraceIs(true);
  ReadStatusWhileRetraceIs(false);
}

// All 256 entries from index 0 on, red, green and blue each.
template <typename Component>
void WritePalette(Component component) {
  std::array<std::uint8_t, 768> components;
  for (int i = 0; i < 768; ++i) components[i] = component(i);
  OutDacRun(0, components);
}

// An opened plain file, read at given positions.
class PictureFile {
 public:
  explicit PictureFile(const std::string& name) {
    // Non-blocking so that a pipe under the name cannot hang the show; only
    // plain files are pictures.
    fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) Close();
    if (fd_ >= 0) size_ = static_cast<std::uint64_t>(info.st_size);
  }
  ~PictureFile() { Close(); }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  std::uint64_t size() const { return size_; }
  // A read has failed: the runtime's I/O checking stops the program.
  bool failed() const { return failed_; }

  // Fills `into` from `position` on; fewer bytes only where the file ends
  // (it may have shrunk since it was opened) or a read fails.
  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
      const ssize_t n =
          ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(position + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failed_ = true;
        break;
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool failed_ = false;
};

// What a file gives the unit, read and decoded before anything is drawn:
// drawing takes the show's time, and across a frame's end the show holds no
// open file and no buffer of the host's.
struct PictureContents {
  PictureError error = PictureError::kNone;
  bool read_failed = false;  // after the pixels decoded before the failure
  std::array<std::uint8_t, kDisplayMemorySize> pixels{};
  std::size_t pixel_count = 0;
  bool has_palette = false;
  std::array<std::uint8_t, pcx::kPaletteBlockBytes> palette_block{};
};

void ReadPicture(std::string_view name, PictureContents& contents) {
  PictureFile file(HostPath(name.substr(0, kNameLimit)));
  if (!file.is_open()) {
    contents.error = PictureError::kCannotOpen;
    return;
  }
  std::array<std::uint8_t, pcx::kHeaderBytes> header{};
  const std::size_t header_bytes = file.ReadAt(0, header);
  contents.read_failed = file.failed();
  if (contents.read_failed) return;
  if (!pcx::VersionSupported(std::span(header).first(header_bytes))) {
    contents.error = PictureError::kOldVersion;
    return;
  }

  if (file.size() >= pcx::kPaletteBlockBytes) {
    const std::size_t got = file.ReadAt(file.size() - pcx::kPaletteBlockBytes, contents.palette_block);
    contents.read_failed = file.failed();
    if (contents.read_failed) return;
    contents.has_palette = pcx::IsPaletteBlock(std::span(contents.palette_block).first(got));
  }

  pcx::RunLengthDecoder decoder;
  std::vector<std::uint8_t> buffer(kReadBufferBytes);
  auto keep = [&](std::uint16_t offset, std::uint8_t value) {
    contents.pixels[offset] = value;
    contents.pixel_count = std::size_t{offset} + 1;
  };
  const std::uint64_t end = pcx::PixelDataEnd(file.size(), contents.has_palette);
  for (std::uint64_t position = pcx::kHeaderBytes; position < end && !decoder.WindowFull();) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - position));
    const std::size_t got = file.ReadAt(position, std::span(buffer).first(want));
    contents.read_failed = file.failed();
    if (contents.read_failed) return;
    decoder.Feed(std::span(buffer).first(got), keep);
    if (got < want) break;
    position += got;
  }
  if (!contents.has_palette) contents.error = PictureError::kNoPalette;
}

}  // namespace

void InitPictureUnit() {
  Unit().target_palette.fill(0);
  Unit().last_error = PictureError::kNone;
}

void SavePaletteAndBlackout() {
  // The PC reads the palette back through the DAC's read-index and data
  // ports; this DAC has no read port, so the unit takes the entries as they
  // stand and spends the time those 769 port accesses take.
  std::array<std::uint8_t, 768>& target_palette = Unit().target_palette;
  for (int i = 0; i < 256; ++i) {
    target_palette[3 * i] = dac().entries[i].red;
    target_palette[3 * i + 1] = dac().entries[i].green;
    target_palette[3 * i + 2] = dac().entries[i].blue;
  }
  Spend(769 * kPortAccessNs);
  WaitForRetraceStart();
  WritePalette([](int) { return std::uint8_t{0}; });
}

void LoadPictureToScreen(std::string_view name) {
  Unit().last_error = PictureError::kNone;
  PictureContents contents;
  ReadPicture(name, contents);
  for (std::size_t i = 0; i < contents.pixel_count; ++i) {
    WriteDisplay(static_cast<std::uint16_t>(i), contents.pixels[i]);
  }
  if (contents.read_failed) RuntimeError(kDiskReadError);
  Unit().last_error = contents.error;
  if (contents.has_palette) Unit().target_palette = pcx::SixBitPalette(contents.palette_block);
}

PictureError LastPictureError() { return Unit().last_error; }

std::uint8_t FadeComponent(std::uint8_t target, int k, int n) {
  // The nearest integer in integer arithmetic, halves up: both ends exact.
  return static_cast<std::uint8_t>((2 * target * k + n) / (2 * n));
}

void FadeInPalette(std::int16_t steps) {
  const int n = steps < 1 ? 1 : steps;
  for (int k = steps < 1 ? n : 0; k <= n; ++k) {
    WaitForRetraceStart();
    WritePalette([&](int i) { return FadeComponent(Unit().target_palette[i], k, n); });
  }
}

}  // namespace platform
