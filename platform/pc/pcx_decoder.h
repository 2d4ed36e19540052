// The file layout and run-length code of 256-colour PCX pictures, apart from
// any file or display: a 128-byte header, the coded pixel bytes, and at the
// end a 768-byte palette behind a marker byte.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::pcx {

inline constexpr std::uint64_t kHeaderBytes = 128;
inline constexpr std::uint64_t kPaletteBlockBytes = 769;  // the marker, then 256 x red, green, blue
inline constexpr std::uint8_t kPaletteMarker = 12;
inline constexpr std::uint8_t kOldestVersion = 5;  // the first version with a 256-colour palette

// Decoded bytes land in a 64 KiB window; whatever a file codes past it is
// dropped.
inline constexpr std::uint32_t kWindowBytes = 65536;

// The header's second byte is the version.
inline bool VersionSupported(std::span<const std::uint8_t> header) {
  return header.size() >= 2 && header[1] >= kOldestVersion;
}

// Whether the block that starts `kPaletteBlockBytes` before the end of the
// file is a palette, judged by its first byte.
inline bool IsPaletteBlock(std::span<const std::uint8_t> block) {
  return block.size() == kPaletteBlockBytes && block[0] == kPaletteMarker;
}

// Pixel data runs from the end of the header to the palette block, or to the
// end of the file when it has none; in a file too short for both there is none.
inline std::uint64_t PixelDataEnd(std::uint64_t file_size, bool has_palette) {
  const std::uint64_t end = has_palette ? file_size - kPaletteBlockBytes : file_size;
  return end > kHeaderBytes ? end : kHeaderBytes;
}

// A byte with its two top bits set counts a run of its low six bits (0 to
// 63) of the byte after it; any other byte stands for itself.
class RunLengthDecoder {
 public:
  // Decodes the next piece of the pixel data and hands each decoded byte to
  // `store(offset, value)` at successive window offsets. A count that is the
  // last byte of a piece pairs with the first byte of the next.
  template <typename Store>
  void Feed(std::span<const std::uint8_t> coded, Store&& store) {
    for (const std::uint8_t byte : coded) {
      if (WindowFull()) return;
      if (pending_count_ >= 0) {
        Emit(byte, pending_count_, store);
        pending_count_ = -1;
      } else if ((byte & kRunFlag) == kRunFlag) {
        pending_count_ = byte & kCountMask;
      } else {
        Emit(byte, 1, store);
      }
    }
  }

  std::uint32_t produced() const { return produced_; }
  bool WindowFull() const { return produced_ == kWindowBytes; }

 private:
  static constexpr std::uint8_t kRunFlag = 0xc0;
  static constexpr std::uint8_t kCountMask = 0x3f;

  template <typename Store>
  void Emit(std::uint8_t value, int count, Store& store) {
    for (; count > 0 && !WindowFull(); --count) store(static_cast<std::uint16_t>(produced_++), value);
  }

  std::uint32_t produced_ = 0;
  // The count of a run whose value byte has not been seen yet; a run still
  // waiting when the data ends is cut there.
  int pending_count_ = -1;
};

// The palette block's 8-bit components as the DAC's 6 bits.
std::array<std::uint8_t, 768> SixBitPalette(std::span<const std::uint8_t> block);

enum class Verdict { kDecoded, kOldVersion, kNoPalette };

struct Decoded {
  Verdict verdict = Verdict::kDecoded;
  std::vector<std::uint8_t> pixels;         // at most kWindowBytes; empty for an old version
  std::array<std::uint8_t, 768> palette{};  // 6-bit red, green, blue; only with kDecoded
};

// A whole file in memory, decoded the way the picture loader decodes it.
Decoded Decode(std::span<const std::uint8_t> file);

}  // namespace platform::pcx
