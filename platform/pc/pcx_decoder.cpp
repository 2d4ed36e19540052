/*
 * Decodes a PCX file held in memory; the palette block is looked for before the pixels because its
 * presence decides where they end.
 */
#include "platform/pc/pcx_decoder.h"

#include <algorithm>

namespace platform::pcx {

std::array<std::uint8_t, 768> SixBitPalette(std::span<const std::uint8_t> block) {
  std::array<std::uint8_t, 768> palette{};
  // The marker sits at index 0, so components start at 1; 255 becomes 63.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = block[1 + i] >> 2;
  return palette;
}

Decoded Decode(std::span<const std::uint8_t> file) {
  Decoded decoded;
  if (!VersionSupported(file.first(std::min<std::size_t>(file.size(), kHeaderBytes)))) {
    decoded.verdict = Verdict::kOldVersion;
    return decoded;
  }
  const bool has_palette = file.size() >= kPaletteBlockBytes && IsPaletteBlock(file.last(kPaletteBlockBytes));
  // For a 100-byte file PixelDataEnd answers 128; clamping puts begin and end both at 100, an
  // empty span.
  const std::uint64_t end = std::min<std::uint64_t>(PixelDataEnd(file.size(), has_palette), file.size());
  const std::uint64_t begin = std::min<std::uint64_t>(kHeaderBytes, end);
  RunLengthDecoder decoder;
  decoder.Feed(file.subspan(begin, end - begin),
               [&](std::uint16_t, std::uint8_t value) { decoded.pixels.push_back(value); });
  if (has_palette) {
    decoded.palette = SixBitPalette(file.last(kPaletteBlockBytes));
  } else {
    decoded.verdict = Verdict::kNoPalette;
  }
  return decoded;
}

}  // namespace platform::pcx
