// Drives the picture decoder with arbitrary files. Beyond what the
// sanitizers catch, decoding the pixel data piece by piece, as the loader
// reads it, must give what decoding it whole gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/pc/pcx_decoder.h"

using namespace platform::pcx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0];
  const std::span<const std::uint8_t> file(data + 1, size - 1);

  const Decoded whole = Decode(file);
  if (whole.pixels.size() > kWindowBytes) std::abort();
  if (whole.verdict == Verdict::kOldVersion) {
    if (!whole.pixels.empty()) std::abort();
    return 0;
  }
  for (const std::uint8_t component : whole.palette)
    if (component > 63) std::abort();

  const bool has_palette = whole.verdict == Verdict::kDecoded;
  const std::uint64_t end = PixelDataEnd(file.size(), has_palette);
  std::vector<std::uint8_t> pieces;
  RunLengthDecoder decoder;
  for (std::uint64_t at = kHeaderBytes; at < end; at += piece) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(piece, end - at));
    decoder.Feed(file.subspan(at, n), [&](std::uint16_t offset, std::uint8_t value) {
      if (offset != pieces.size()) std::abort();
      pieces.push_back(value);
    });
  }
  if (pieces != whole.pixels || decoder.produced() != pieces.size()) std::abort();
  return 0;
}
