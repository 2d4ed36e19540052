// The LZW compression of a GIF image: the colour indices of one frame as the
// code stream the format stores, in its sub-blocks of up to 255 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// What the compression does once its table of strings is full: start a new
// one (best for pictures that change in character, such as noise) or go on
// with the strings it has (best where they keep recurring).
enum class GifTableFull { kClear, kKeep };

// Appends the image data of `count` indices, each below 1 << min_code_size
// (2 to 8): the minimum code size, the sub-blocks and the empty block that
// ends them. Where `transparent_too` (if given) is not 0, the dot may be
// stored as `transparent` instead, whichever compresses better: a dot that
// shows the same either way.
void AppendGifLzw(const std::uint8_t* indices, const std::uint8_t* transparent_too, std::uint8_t transparent,
                  std::size_t count, int min_code_size, GifTableFull when_full,
                  std::vector<std::uint8_t>* out);

}  // namespace platform
