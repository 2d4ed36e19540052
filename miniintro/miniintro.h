// The second intro: three title cards, a noise burst with palette entry 0
// flashing, a row pattern and a page of greetings.
#pragma once

#include <cstdint>

#include "platform/pc/bios_video.h"
#include "platform/pc/show_program.h"

namespace miniintro {

using platform::VideoMode;

// Sixteen row factors the pattern scales its rows by.
inline constexpr std::int16_t kRowFactors[16] = {0, 1, 2, 3, 3, 5, 5, 6, 7, 6, 5, 5, 3, 3, 2, 1};

// The pattern's colour counter; the noise burst leaves 92 (the column of its
// last pixel) in its storage, and the pattern starts from there.
inline constexpr std::uint16_t kPatternColourStart = 92;

void SetVideoMode(platform::VideoMode mode);
void PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour);
void SetColourZero(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

void ShowTitleCards();
void RunNoiseBurst();
void RunRowPattern();
// The row value r = RowFactors[i] * y of position (x, y) in pass 1 or 2.
std::int16_t PatternRow(std::int16_t x, std::int16_t y, std::int32_t pass);
// Writes the 26 lines of the greetings page at the cursor.
void WriteGreetings();

// The whole program, from the first title card to the cleared screen.
void RunMiniIntro();

// The chapters RunMiniIntro marks as it reaches them, in order, for the help
// text: listing them this way costs no run of the show.
inline constexpr const char* kChapterNames = "cards, noise, pattern, greetings";

inline constexpr platform::ShowProgram kProgram{"miniintro", RunMiniIntro, nullptr, kChapterNames, "noise"};

}  // namespace miniintro
