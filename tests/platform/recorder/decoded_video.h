// Reads back what a recording wrote, through FFmpeg's demuxers and decoders:
// every frame as 0xRRGGBB pixels (luma and chroma by the matrix the stream
// names), with its timestamp.
#pragma once

#include <string>
#include <vector>

#include "platform/pc/picture.h"

namespace platform::testing {

struct DecodedVideo {
  std::vector<Picture> frames;
  std::vector<double> seconds;  // each frame's presentation time
  double frame_rate = 0;        // what the container states (0: none)
  std::string codec;
  // The colours as the stream tags them (FFmpeg's AVColor* values).
  int primaries = 0;
  int transfer = 0;
  int matrix = 0;
  // An animated WebP's pictures, each as long as it stands (its frames are
  // the VGA frames that begin meanwhile).
  std::vector<int> picture_milliseconds;
};

// Empty frames and a message in `error` when the file does not decode.
DecodedVideo DecodeVideo(const std::string& path, std::string* error);

}  // namespace platform::testing
