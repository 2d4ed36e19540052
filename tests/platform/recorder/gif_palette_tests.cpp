#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/recorder/recorder.h"
#include "tests/platform/recorder/decoded_video.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A 16x16 frame of 256 colours, each dot its own: `first` + i * `step` for
// dot i; the first dot is `corner`.
Picture DistinctColours(std::uint32_t first, std::uint32_t step, std::uint32_t corner) {
  Picture picture;
  picture.Resize(16, 16);
  for (std::uint32_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = first + step * i;
  picture.pixels[0] = corner;
  return picture;
}

// The second frame has colours enough to need a palette of its own, and
// begins with the colour the first one ended with: that colour must get its
// index in the new palette, not keep the one it had in the old.
TEST(GifPaletteTest, AFrameThatNeedsANewPaletteKeepsEveryColour) {
  const testing_support::ScratchFolder folder("gif_palette");
  const std::string path = folder / "show.gif";
  const Picture first = DistinctColours(0x000000, 0x010101, 0x000000);              // greys
  const Picture second = DistinctColours(0x000001, 0x000100, first.pixels.back());  // no grey but white

  std::string error;
  auto sink = OpenFrameSink(path, std::nullopt, {16, 16}, {}, &error);
  ASSERT_NE(sink, nullptr) << error;
  ASSERT_TRUE(sink->Write(first, 0, &error)) << error;
  ASSERT_TRUE(sink->Write(second, 1, &error)) << error;
  ASSERT_TRUE(sink->Close(&error)) << error;

  const testing::DecodedVideo video = testing::DecodeVideo(path, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(video.frames.size(), 2u);
  EXPECT_EQ(video.frames[0].pixels, first.pixels);
  EXPECT_EQ(video.frames[1].pixels, second.pixels);
}

}  // namespace
}  // namespace platform
