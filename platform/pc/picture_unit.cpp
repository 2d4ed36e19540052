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
#include "platform/pc/display_memory.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/machine.h"
#include "platform/pc/pcx_decoder.h"
#include "platform/pc/ports.h"
#include "platform/pc/runtime.h"

namespace platform {
namespace {

constexpr int kDiskReadError = 100;  // the runtime's code for a failed read
constexpr std::size_t kNameLimit = 79;
constexpr std::size_t kReadBufferBytes = 4096;

std::array<std::uint8_t, 768>& target_palette = machine.picture_unit.target_palette;
PictureError& last_error = machine.picture_unit.last_error;

void WaitForRetraceStart() {
  ReadStatusWhileRetraceIs(true);
  ReadStatusWhileRetraceIs(false);
}

// All 256 entries from index 0 on, red, green and blue each.
template <typename Component>
void WritePalette(Component component) {
  OutPort(kDacWriteIndexPort, 0);
  for (int i = 0; i < 768; ++i) OutPort(kDacDataPort, component(i));
}

// An opened plain file, read at given positions. Reads that fail stop the
// program the way the runtime's I/O checking does.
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

  // Fills `into` from `position` on; fewer bytes only where the file ends
  // (it may have shrunk since it was opened).
  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
      const ssize_t n =
          ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(position + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RuntimeError(kDiskReadError);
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
};

}  // namespace

void InitPictureUnit() {
  target_palette.fill(0);
  last_error = PictureError::kNone;
}

void SavePaletteAndBlackout() {
  // The PC reads the palette back through the DAC's read-index and data
  // ports; this DAC has no read port, so the unit takes the entries as they
  // stand and spends the time those 769 port accesses take.
  for (int i = 0; i < 256; ++i) {
    target_palette[3 * i] = dac.entries[i].red;
    target_palette[3 * i + 1] = dac.entries[i].green;
    target_palette[3 * i + 2] = dac.entries[i].blue;
  }
  Spend(769 * kPortAccessNs);
  WaitForRetraceStart();
  WritePalette([](int) { return std::uint8_t{0}; });
}

void LoadPictureToScreen(std::string_view name) {
  last_error = PictureError::kNone;
  PictureFile file(HostPath(name.substr(0, kNameLimit)));
  if (!file.is_open()) {
    last_error = PictureError::kCannotOpen;
    return;
  }
  std::array<std::uint8_t, pcx::kHeaderBytes> header{};
  const std::size_t header_bytes = file.ReadAt(0, header);
  if (!pcx::VersionSupported(std::span(header).first(header_bytes))) {
    last_error = PictureError::kOldVersion;
    return;
  }

  std::array<std::uint8_t, pcx::kPaletteBlockBytes> palette_block{};
  bool has_palette = false;
  if (file.size() >= pcx::kPaletteBlockBytes) {
    const std::size_t got = file.ReadAt(file.size() - pcx::kPaletteBlockBytes, palette_block);
    has_palette = pcx::IsPaletteBlock(std::span(palette_block).first(got));
  }

  pcx::RunLengthDecoder decoder;
  std::vector<std::uint8_t> buffer(kReadBufferBytes);
  const std::uint64_t end = pcx::PixelDataEnd(file.size(), has_palette);
  for (std::uint64_t position = pcx::kHeaderBytes; position < end && !decoder.WindowFull();) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - position));
    const std::size_t got = file.ReadAt(position, std::span(buffer).first(want));
    decoder.Feed(std::span(buffer).first(got), WriteDisplay);
    if (got < want) break;
    position += got;
  }

  if (has_palette) {
    target_palette = pcx::SixBitPalette(palette_block);
  } else {
    last_error = PictureError::kNoPalette;
  }
}

PictureError LastPictureError() { return last_error; }

std::uint8_t FadeComponent(std::uint8_t target, int k, int n) {
  // The nearest integer in integer arithmetic, halves up: both ends exact.
  return static_cast<std::uint8_t>((2 * target * k + n) / (2 * n));
}

void FadeInPalette(std::int16_t steps) {
  const int n = steps < 1 ? 1 : steps;
  for (int k = steps < 1 ? n : 0; k <= n; ++k) {
    WaitForRetraceStart();
    WritePalette([&](int i) { return FadeComponent(target_palette[i], k, n); });
  }
}

}  // namespace platform
