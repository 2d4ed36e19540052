// The PNG writer's module: libpng, and zlib with it (png_writer_module.h).
#include "platform/png/png_writer_module.h"

#include <png.h>

#include <cstdio>
#include <type_traits>
#include <vector>

namespace platform {
namespace {

// A failure is the caller's to say, in one line of its own (a full disk, for
// one): libpng only jumps back, printing nothing.
void JumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

bool EncodePng(std::FILE* file, const Picture& picture, int compression) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 3);
  // libpng reports its errors by jumping back here; nothing below owns
  // anything that such a jump would leak.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, compression);
  // Pictures of flat colour runs: filtering rows gains little and costs time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint32_t* in = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    for (int x = 0; x < picture.width; ++x) {
      row[3 * x] = static_cast<png_byte>(in[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(in[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace
}  // namespace platform

extern "C" __attribute__((visibility("default"))) bool WritePngToInModule(std::FILE* file,
                                                                          const platform::Picture& picture,
                                                                          int compression) {
  return platform::EncodePng(file, picture, compression);
}

static_assert(std::is_same_v<decltype(&WritePngToInModule), platform::WritePngToEntry>);
