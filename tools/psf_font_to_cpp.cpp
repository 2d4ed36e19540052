// Turns a PSF1 console font with a Unicode table into the text screen's
// glyph table: 256 glyphs of 8x16 in code page 437 order, as C++ source.
//
//   psf_font_to_cpp FONT.psf.gz OUTPUT.cpp
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/pc/cp437_unicode.h"

namespace {

constexpr int kHeight = 16;

std::vector<std::uint8_t> ReadGzip(const char* path) {
  std::vector<std::uint8_t> data;
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return data;
  std::uint8_t chunk[65536];
  int n;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
  gzclose(file);
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.psf.gz OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const std::vector<std::uint8_t> font = ReadGzip(argv[1]);
  if (font.size() < 4 || font[0] != 0x36 || font[1] != 0x04 || font[3] != kHeight) {
    std::fprintf(stderr, "%s: not a PSF1 font of 8x16 glyphs\n", argv[1]);
    return 1;
  }
  const bool has_512 = font[2] & 0x01;
  const bool has_table = font[2] & 0x02;
  const std::size_t glyphs = has_512 ? 512 : 256;
  const std::size_t table_start = 4 + glyphs * kHeight;
  if (!has_table || font.size() < table_start) {
    std::fprintf(stderr, "%s: no Unicode table\n", argv[1]);
    return 1;
  }

  // The table lists, glyph by glyph, the characters it shows, each list ended
  // by FFFFh; FFFEh starts combining sequences, which are skipped.
  std::map<char32_t, std::size_t> glyph_of;
  std::size_t glyph = 0;
  bool in_sequence = false;
  for (std::size_t i = table_start; i + 1 < font.size() && glyph < glyphs; i += 2) {
    const std::uint16_t value = font[i] | font[i + 1] << 8;
    if (value == 0xffff) {
      ++glyph;
      in_sequence = false;
    } else if (value == 0xfffe) {
      in_sequence = true;
    } else if (!in_sequence) {
      glyph_of.emplace(value, glyph);
    }
  }

  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated from %s; do not edit.\n#include \"platform/pc/text_font.h\"\n\n", argv[1]);
  std::fprintf(out, "namespace platform {\n\nconst std::uint8_t kTextFont[256][16] = {\n");
  for (int code = 0; code < 256; ++code) {
    const auto found = glyph_of.find(platform::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    std::fprintf(out, "    {");
    for (int line = 0; line < kHeight; ++line) {
      const int bits = (code == 0 || found == glyph_of.end()) ? 0 : font[4 + found->second * kHeight + line];
      std::fprintf(out, "0x%02x%s", bits, line + 1 < kHeight ? ", " : "");
    }
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n\n}  // namespace platform\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
