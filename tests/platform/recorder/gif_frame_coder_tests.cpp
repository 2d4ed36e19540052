#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/recorder/gif_frame_coder.h"
#include "tests/platform/recorder/decoded_video.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

Picture Filled(int width, int height, std::uint32_t colour) {
  Picture picture;
  picture.Resize(width, height);
  std::fill(picture.pixels.begin(), picture.pixels.end(), colour);
  return picture;
}

// Dots of `colours` colours at random (the same on every run).
Picture Noise(int width, int height, int colours, unsigned seed) {
  Picture picture;
  picture.Resize(width, height);
  std::mt19937 random(seed);
  for (std::uint32_t& dot : picture.pixels) dot = static_cast<std::uint32_t>(random() % colours) * 0x010101u;
  return picture;
}

void Set(Picture* picture, int x, int y, std::uint32_t colour) {
  picture->pixels[static_cast<std::size_t>(y) * picture->width + x] = colour;
}

struct GifFile {
  std::vector<std::uint8_t> bytes;
  std::vector<GifRectangle> rectangles;
};

// The frames as a whole file, each over the one before.
GifFile Code(const std::vector<Picture>& frames) {
  GifFile file{GifFileStart(frames[0].width, frames[0].height, false), {}};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Picture* before = i > 0 ? &frames[i - 1] : nullptr;
    file.rectangles.push_back(
        AppendGifFrame(before, frames[i], ScanGifFrame(before, frames[i]), nullptr, 2, &file.bytes));
  }
  file.bytes.push_back(kGifFileEnd);
  return file;
}

class GifFrameCoderTest : public ::testing::Test {
 protected:
  // What FFmpeg's reader makes of the file.
  std::vector<Picture> Decoded(const GifFile& file) {
    const std::string path = scratch_ / "frames.gif";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes.data()),
               static_cast<std::streamsize>(file.bytes.size()));
    std::string error;
    testing::DecodedVideo video = testing::DecodeVideo(path, &error);
    EXPECT_TRUE(error.empty()) << error;
    return video.frames;
  }

  testing_support::ScratchFolder scratch_{"gif_coder"};
};

struct ChangeCase {
  const char* name;
  Picture before;
  Picture after;
  GifRectangle changed;  // where the second frame's image lies
};

std::vector<ChangeCase> ChangeCases() {
  const Picture grey = Filled(40, 30, 0x808080);
  Picture one_dot = grey;
  Set(&one_dot, 17, 9, 0xff0000);
  // Two dots far apart: a large rectangle, nearly all of it unchanged.
  Picture corners = Noise(40, 30, 200, 7);
  const Picture corners_before = corners;
  Set(&corners, 1, 2, 0x123456);
  Set(&corners, 38, 27, 0x654321);
  // Rows whose every dot changes to a colour of its own: the table full.
  Picture many = Noise(32, 30, 3, 1);
  Picture many_after = many;
  for (int i = 0; i < 256; ++i) Set(&many_after, i % 32, i / 32, 0x100000u + i);
  return {
      {"Unchanged", grey, grey, {0, 0, 1, 1}},
      {"OneDot", grey, one_dot, {17, 9, 1, 1}},
      {"TwoCorners", corners_before, corners, {1, 2, 38, 26}},
      {"Everything", Noise(40, 30, 256, 2), Noise(40, 30, 256, 3), {0, 0, 40, 30}},
      {"TwoHundredFiftySixNewColours", many, many_after, {0, 0, 32, 8}},
  };
}

// Each frame holds the rectangle that changed and decodes to the exact
// picture drawn over the one before.
TEST_F(GifFrameCoderTest, StoresTheChangedRectangleAndDecodesExactly) {
  for (const ChangeCase& c : ChangeCases()) {
    const GifFile file = Code({c.before, c.after});
    EXPECT_EQ(file.rectangles[0].width, c.before.width) << c.name;
    const GifRectangle& r = file.rectangles[1];
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}),
              std::vector<int>({c.changed.x, c.changed.y, c.changed.width, c.changed.height}))
        << c.name;
    const std::vector<Picture> frames = Decoded(file);
    ASSERT_EQ(frames.size(), 2u) << c.name;
    EXPECT_EQ(frames[0].pixels, c.before.pixels) << c.name;
    EXPECT_EQ(frames[1].pixels, c.after.pixels) << c.name;
  }
}

// The compressed codes widen from each table size to the next and start
// again when the table is full: pictures of every index width, large enough
// to fill the table many times, decode exactly.
TEST_F(GifFrameCoderTest, CodesEveryIndexWidthAcrossFullTables) {
  for (const int colours : {1, 2, 3, 5, 16, 17, 129, 256}) {
    std::vector<Picture> frames = {Noise(320, 200, colours, colours),
                                   Noise(320, 200, colours, colours + 1000)};
    // A frame of long runs, where strings grow long before the table fills.
    frames.push_back(Filled(320, 200, 0x102030));
    for (int x = 0; x < 320; x += 7) Set(&frames.back(), x, 100, 0x405060);
    const std::vector<Picture> decoded = Decoded(Code(frames));
    ASSERT_EQ(decoded.size(), frames.size()) << colours;
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(decoded[i].pixels, frames[i].pixels) << colours;
  }
}

}  // namespace
}  // namespace platform
