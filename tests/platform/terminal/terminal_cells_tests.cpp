/*
 * Checks the way from a picture or text screen to the bytes a terminal gets: layout fills a grid
 * of cells, the differ turns the grid into escape sequences, and the output sends them. The differ
 * remembers what it last sent, so its tests play the bytes onto a model terminal that keeps its
 * own state and compare the two grids. The colour tests check the choice of palette entries, and
 * dithering by the average light of a block of dots. Tests that draw the text screen power the
 * machine on first, since that screen and its colours belong to it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/cp437_unicode.h"
#include "platform/pc/dac.h"
#include "platform/pc/running_pc.h"
#include "platform/pc/runtime.h"
#include "platform/pc/text_screen.h"
#include "platform/terminal/cell_differ.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_layout.h"
#include "platform/terminal/terminal_output.h"

namespace platform {
namespace {

// Plays what the differ sends onto a screen of cells, as a terminal with line
// wrap off would: cursor moves, colours, characters.
class ModelTerminal {
 public:
  ModelTerminal(int columns, int rows) { screen.Resize(columns, rows); }

  // Nothing unfinished is kept between calls, so `bytes` must hold whole sequences and whole
  // characters. A failed assertion ends this function but not the test that called it.
  void Play(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        // A sequence ends at its first byte from 0x40 to 0x7e; digits, semicolons and the question
        // mark all lie below that. "\x1b[13;41H" is thus handed on as "13;41" and 'H'.
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
        ASSERT_LT(end, bytes.size()) << "unterminated sequence";
        Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      char32_t c = static_cast<unsigned char>(bytes[i]);
      int length = 1;
      // The lead byte of UTF-8 tells the length, and the mask leaves its share of the code point.
      // U+2580 arrives as e2 96 80: 0xe2 leaves 2, the next byte makes it 0x96, and the last makes
      // it 0x2580.
      if (c >= 0xf0) {
        c &= 0x07, length = 4;
      } else if (c >= 0xe0) {
        c &= 0x0f, length = 3;
      } else if (c >= 0xc0) {
        c &= 0x1f, length = 2;
      }
      for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3f);
      i += length;
      // The position starts at -1, so a character sent before any cursor move to a known place
      // fails here.
      ASSERT_GE(row, 0);
      ASSERT_GE(column, 0);
      screen.at(row, column) = {c, ink, paper};
      // With wrap off the cursor stays in the last column, and a further character would overwrite
      // the one there.
      if (column + 1 < screen.columns) ++column;
    }
  }

  // Cells as seen: the ink under a blank does not show.
  bool Shows(const CellGrid& grid) const {
    // The cells are compared by index alone, so `grid` must have the size this terminal was made
    // with.
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
      const TerminalCell& want = grid.cells[i];
      const TerminalCell& got = screen.cells[i];
      if (want.glyph != got.glyph || want.paper != got.paper) return false;
      if (want.glyph != U' ' && want.ink != got.ink) return false;
    }
    // A negative row in the grid means a hidden cursor; where it stands then makes no difference.
    if (grid.cursor_row >= 0) return cursor_visible && row == grid.cursor_row && column == grid.cursor_column;
    return !cursor_visible;
  }

  CellGrid screen;
  int row = -1, column = -1;
  // Colours that none of the grids played here use, so a visible glyph sent before its colours
  // were set is found as a wrong cell.
  std::uint32_t ink = 0x123456, paper = 0x654321;
  bool cursor_visible = false;

 private:
  void Sequence(std::string_view parameters, char final) {
    std::vector<int> numbers;
    bool private_mode = !parameters.empty() && parameters[0] == '?';
    if (private_mode) parameters.remove_prefix(1);
    // -1 marks a parameter left out, which keeps it apart from a written 0. An empty parameter
    // string gives the single number -1.
    int value = -1;
    for (const char c : parameters) {
      if (c == ';') {
        numbers.push_back(value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
      }
    }
    numbers.push_back(value);
    if (private_mode) {
      // The one private mode accepted is 25, the cursor's visibility: 'h' shows it, and another
      // final byte counts as hiding it.
      ASSERT_EQ(numbers, std::vector<int>{25});
      cursor_visible = final == 'h';
    } else if (final == 'H') {
      ASSERT_EQ(numbers.size(), 2u);
      // Terminals count rows and columns from 1, the grid from 0.
      row = numbers[0] - 1;
      column = numbers[1] - 1;
    } else if (final == 'C') {
      ASSERT_GE(column, 0);
      // A move right without a number is a move by one: max(1, -1) is 1. It stops at the last
      // column.
      column = std::min(screen.columns - 1, column + std::max(1, numbers[0]));
    } else if (final == 'm') {
      // Each colour takes five numbers, and one sequence may set both.
      // "38;2;16;32;48;48;2;64;80;96" makes the ink 0x102030 and the paper 0x405060.
      for (std::size_t k = 0; k < numbers.size();) {
        ASSERT_TRUE(numbers[k] == 38 || numbers[k] == 48);
        ASSERT_EQ(numbers[k + 1], 2) << "24-bit colour expected";
        const std::uint32_t rgb = (numbers[k + 2] << 16) | (numbers[k + 3] << 8) | numbers[k + 4];
        (numbers[k] == 38 ? ink : paper) = rgb;
        k += 5;
      }
    } else {
      FAIL() << "unexpected sequence ending in " << final;
    }
  }
};

// The caller's generator has a fixed seed, so a failing grid comes up again on the next run.
CellGrid RandomGrid(std::mt19937& random, int columns, int rows) {
  CellGrid grid;
  grid.Resize(columns, rows);
  for (TerminalCell& cell : grid.cells) {
    // With just four colours, neighbouring cells often share one, which gives the differ runs
    // where no new colour is needed.
    const std::uint32_t colours[] = {0x000000, 0xff0000, 0x00aa00, 0xaaaaaa};
    cell.paper = colours[random() % 4];
    // About half the cells stay blank with their default ink; the others become half blocks on the
    // paper already drawn.
    if (random() % 2) cell = {U'\u2580', colours[random() % 4], cell.paper};
  }
  return grid;
}

TEST(CellDifferTest, TheTerminalShowsEveryGridInTurnWhateverChanges) {
  std::mt19937 random(7);
  CellDiffer differ(ColourDepth::kTrueColour);
  ModelTerminal terminal(13, 5);
  CellGrid grid = RandomGrid(random, 13, 5);
  // Differ and terminal both live through all 200 steps, so a cell the differ wrongly takes for
  // already shown stays wrong on the terminal and fails the comparison.
  for (int step = 0; step < 200; ++step) {
    // A few cells change, sometimes many, and the cursor comes and goes.
    const int changes = step % 10 == 0 ? 40 : static_cast<int>(random() % 4);
    const CellGrid other = RandomGrid(random, 13, 5);
    for (int k = 0; k < changes; ++k) {
      const std::size_t i = random() % grid.cells.size();
      // The new cell may equal the old one, so a step can also change less than `changes` says.
      grid.cells[i] = other.cells[i];
    }
    // About one step in three hides the cursor; in the others it moves to a random cell, often
    // with no cell changed near it.
    grid.cursor_row = random() % 3 == 0 ? -1 : static_cast<int>(random() % 5);
    grid.cursor_column = static_cast<int>(random() % 13);
    std::string bytes;
    differ.Emit(grid, &bytes);
    terminal.Play(bytes);
    ASSERT_TRUE(terminal.Shows(grid)) << "after step " << step;
  }
}

TEST(CellDifferTest, SendsNothingForAStillScreenAndLittleForOneCell) {
  std::mt19937 random(3);
  CellDiffer differ(ColourDepth::kTrueColour);
  CellGrid grid = RandomGrid(random, 80, 25);
  std::string first;
  differ.Emit(grid, &first);
  std::string again;
  differ.Emit(grid, &again);
  EXPECT_EQ(again, "");

  grid.at(12, 40) = {U'\u2580', 0x102030, 0x405060};
  std::string one;
  differ.Emit(grid, &one);
  // Row 12 and column 40 go out counted from 1, as 13;41, followed by both colours in one sequence
  // and the glyph. A cell sent needlessly would make the string longer.
  EXPECT_EQ(one, "\x1b[13;41H\x1b[38;2;16;32;48;48;2;64;80;96m\u2580");
}

TEST(CellDifferTest, DrawsEverythingAfterForgettingOrOnANewSize) {
  std::mt19937 random(5);
  CellDiffer differ(ColourDepth::kTrueColour);
  const CellGrid grid = RandomGrid(random, 20, 6);
  std::string bytes;
  differ.Emit(grid, &bytes);
  differ.Forget();
  // This terminal never saw the first output, so it can match the grid only if everything is sent
  // again.
  ModelTerminal forgotten(20, 6);
  bytes.clear();
  differ.Emit(grid, &bytes);
  forgotten.Play(bytes);
  EXPECT_TRUE(forgotten.Shows(grid));

  // The differ is not told to forget here: the changed width alone must make it draw everything.
  const CellGrid wider = RandomGrid(random, 30, 6);
  ModelTerminal resized(30, 6);
  bytes.clear();
  differ.Emit(wider, &bytes);
  resized.Play(bytes);
  EXPECT_TRUE(resized.Shows(wider));
}

// A terminal that takes a whole picture only over several frames (a pipe
// that holds a page), sent a picture and then, before it has taken it, a
// message over it (a seek's picture and its paused line): it shows both,
// cell for cell, once everything has gone out.
TEST(TerminalOutputTest, WhatATerminalHasNotYetTakenIsSentBeforeWhatFollows) {
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC), 0);
  // The picture has 4800 cells, so even at one byte a cell it does not fit into a pipe of 4096
  // bytes. As the pipe does not block, the rest has to wait inside the output.
  fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
  std::mt19937 random(11);
  CellDiffer differ(ColourDepth::kTrueColour);
  std::string received;
  {
    // The inner scope ends the output before the pipe it writes to is closed.
    TerminalOutput output(pipe_ends[1]);
    CellGrid grid = RandomGrid(random, 120, 40);
    std::string picture;
    differ.Emit(grid, &picture);
    output.Send(std::move(picture));
    for (int column = 0; column < 30; ++column) grid.at(39, column) = {U'p', 0xf0f0f0, 0x303030};
    std::string message;
    // The differ works out the message as if the picture had already arrived, and so sends only
    // the cells that differ from it. Dropping the unsent part of the picture would leave holes
    // that no later message fills.
    differ.Emit(grid, &message);
    output.Send(std::move(message));
    char bytes[4096];
    // Draining and reading take turns, since each drain can write only what the reads have made
    // room for. The read also runs after the drain that reports the end, and so collects the last
    // bytes.
    for (bool drained = false; !drained;) {
      drained = output.Drain();
      ssize_t n;
      while ((n = read(pipe_ends[0], bytes, sizeof bytes)) > 0)
        received.append(bytes, static_cast<std::size_t>(n));
    }
    ModelTerminal terminal(120, 40);
    // Played in one go, because a read may end in the middle of a sequence or a character.
    terminal.Play(received);
    EXPECT_TRUE(terminal.Shows(grid));
  }
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

TEST(CellDifferTest, SendsPaletteColoursToA256ColourTerminal) {
  CellDiffer differ(ColourDepth::k256);
  CellGrid grid;
  grid.Resize(1, 1);
  grid.at(0, 0) = {U'\u2580', 0xff0000, 0x000000};
  std::string bytes;
  differ.Emit(grid, &bytes);
  // Pure red is the cube's corner, 16 + 36 * 5 = 196, and black is its first entry, 16. The search
  // leaves room for cursor moves before the colours.
  EXPECT_NE(bytes.find("\x1b[38;5;196;48;5;16m"), std::string::npos) << bytes;
}

// The levels a channel can have in the 256-colour palette's cube; the entry for levels r, g and b
// is 16 + 36r + 6g + b.
constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};

// For 0xaa5500 the nearest levels are 175, 95 and 0, numbers 3, 1 and 0 of the cube, so the entry
// is 16 + 108 + 6 = 130. The greys from 232 on are 8 + 10n: 0x808080 is 128, n = 12, entry 244.
TEST(TerminalColoursTest, PicksTheCubeOrGreyEntryNearestToTheEye) {
  const struct {
    std::uint32_t rgb;
    int entry;
  } kCases[] = {
      {0x000000, 16},
      {0xffffff, 231},
      {0xff0000, 196},
      {0x00ff00, 46},
      {0x0000ff, 21},
      {0x5f0000, 52},
      {0x808080, 244},
      {0x080808, 232},
      {0xeeeeee, 255},
      {0xaa5500, 130},
      {0x5555ff, 63},
      {0xaaaaaa, 248},
      // Two neighbouring shades of the picture's sky: one entry, not navy
      // and grey.
      {0x241855, 17},
      {0x2c1c59, 17},
  };
  for (const auto& c : kCases) EXPECT_EQ(Nearest256Colour(c.rgb), c.entry) << std::hex << c.rgb;
}

// Undoes the sRGB curve, giving light from 0 to 1. Averages must be taken in this measure:
// component 128 is about half of 255 but gives only about 0.22 of the light.
double LinearLight(int component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The light of each channel over a 4x4 block of dots of one colour, dithered,
// against the colour's own: a dusky sunset keeps its hues, where the nearest
// entry alone gives grey patches and red blotches. Each dot is an entry of
// the palette exactly, and the same colour at the same dot is the same dot.
TEST(TerminalColoursTest, DithersInTheMeasureOfTheLightAndShowsPaletteEntriesOnly) {
  // From the picture's sky and sea: rose, purple, dusk, a near grey, grey.
  for (const std::uint32_t rgb :
       {0xd87366u, 0x592e61u, 0x381f4du, 0x8a4f4au, 0x6e6a6cu, 0x808080u, 0x241855u}) {
    double light[3] = {0, 0, 0};
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const std::uint32_t dot = Dithered256Colour(rgb, x, y);
        // The pattern repeats every four dots both ways, so a dot four to the right and eight down
        // must come out the same.
        EXPECT_EQ(Dithered256Colour(rgb, x + 4, y + 8), dot);
        const int entry = Nearest256Colour(dot);
        // Works the entry's colour out again from its number, so that a dot lying merely near a
        // palette colour fails. Entry 132 gives 116 / 36 = 3, 116 / 6 % 6 = 1 and 116 % 6 = 2,
        // which is 0xaf5f87.
        const std::uint32_t entry_rgb = entry >= 232 ? 0x010101u * (8 + 10 * (entry - 232))
                                                     : std::uint32_t(kCube[(entry - 16) / 36]) << 16 |
                                                           std::uint32_t(kCube[(entry - 16) / 6 % 6]) << 8 |
                                                           std::uint32_t(kCube[(entry - 16) % 6]);
        EXPECT_EQ(entry_rgb, dot) << std::hex << rgb << " at " << x << "," << y;
        // The shifts 16, 8 and 0 pick red, green and blue; a sixteenth of each dot's light adds up
        // to the block's average.
        for (int c = 0; c < 3; ++c) light[c] += LinearLight((dot >> (16 - 8 * c)) & 0xff) / 16;
      }
    }
    for (int c = 0; c < 3; ++c) {
      const double wanted = LinearLight((rgb >> (16 - 8 * c)) & 0xff);
      // The fixed part of the tolerance keeps dark channels from needing an almost exact match,
      // and the other part grows with the light. For component 128 the two come to about 0.03.
      EXPECT_NEAR(light[c], wanted, 0.02 + 0.04 * wanted) << std::hex << rgb << " channel " << c;
    }
  }
  // A colour the cube has is every dot of it.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Dithered256Colour(0xaf5f87, i % 4, i / 4), 0xaf5f87u);
}

// With 16 colours: every dot one of them, the light near enough kept.
TEST(TerminalColoursTest, DithersToTheSixteenSystemColours) {
  // In the terminal's order bit 0 of the index is red, bit 1 green and bit 2 blue, with 8 added
  // for the bright ones: 1 is red and 4 is blue.
  const std::uint32_t system[16] = {0x000000, 0xaa0000, 0x00aa00, 0xaa5500, 0x0000aa, 0xaa00aa,
                                    0x00aaaa, 0xaaaaaa, 0x555555, 0xff5555, 0x55ff55, 0xffff55,
                                    0x5555ff, 0xff55ff, 0x55ffff, 0xffffff};
  for (const std::uint32_t rgb : {0xd87366u, 0x592e61u, 0x8a4f4au, 0x808080u, 0x241855u}) {
    double light[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t dot = Dithered16Colour(rgb, i % 4, i / 4);
      // Looking the dot up and reading the table back returns the same colour only if the dot is
      // exactly one of the sixteen.
      EXPECT_EQ(system[Nearest16Colour(dot)], dot) << std::hex << rgb;
      for (int c = 0; c < 3; ++c) light[c] += LinearLight((dot >> (16 - 8 * c)) & 0xff) / 16;
    }
    for (int c = 0; c < 3; ++c) {
      const double wanted = LinearLight((rgb >> (16 - 8 * c)) & 0xff);
      // Sixteen colours leave coarser steps to mix from, so the tolerance is wider than for 256:
      // about 0.11 for component 128.
      EXPECT_NEAR(light[c], wanted, 0.06 + 0.25 * wanted) << std::hex << rgb << " channel " << c;
    }
  }
  // The PC's own text colours are themselves, in the terminal's order.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Nearest16Colour(system[i]), i);
}

TEST(TerminalColoursTest, WritesEachDepthsParameters) {
  // With 16 colours the parameter is 30 plus the index for ink and 40 for paper; bright colours
  // count from 90 and 100 instead. 0xff5555 is index 9, hence 91, and white paper is index 15,
  // hence 107.
  const struct {
    ColourDepth depth;
    bool background;
    std::uint32_t rgb;
    const char* parameters;
  } kCases[] = {
      {ColourDepth::kTrueColour, false, 0xff8000, "38;2;255;128;0"},
      {ColourDepth::k256, true, 0xff0000, "48;5;196"},
      {ColourDepth::k16, false, 0xaa0000, "31"},
      {ColourDepth::k16, false, 0xff5555, "91"},
      {ColourDepth::k16, true, 0x0000aa, "44"},
      {ColourDepth::k16, true, 0xffffff, "107"},
  };
  for (const auto& c : kCases) {
    std::string out;
    AppendColourParameters(c.depth, c.background, c.rgb, &out);
    EXPECT_EQ(out, c.parameters);
  }
}

TEST(TerminalColoursTest, TrustsOnlyTheTwoWaysOfPromising24BitColour) {
  EXPECT_EQ(ColourDepthFromEnvironment("truecolor"), ColourDepth::kTrueColour);
  EXPECT_EQ(ColourDepthFromEnvironment("24bit"), ColourDepth::kTrueColour);
  EXPECT_EQ(ColourDepthFromEnvironment(""), ColourDepth::k256);
  // A null pointer is what getenv returns for a variable that is not set, so it has to be
  // accepted.
  EXPECT_EQ(ColourDepthFromEnvironment(nullptr), ColourDepth::k256);
}

TEST(Cp437UnicodeTest, MapsTheCharacterSetAndEncodesUtf8) {
  // Codes below 0x20 are pictures here, not control characters, so 0x01 becomes a face; 0x00
  // becomes a plain space and 0xff a no-break space.
  const struct {
    std::uint8_t code;
    std::string utf8;
  } kCases[] = {
      {0x00, " "},      {0x01, "\u263a"}, {0x1f, "\u25bc"}, {'A', "A"},       {'~', "~"},
      {0x7f, "\u2302"}, {0x80, "\u00c7"}, {0xb0, "\u2591"}, {0xc4, "\u2500"}, {0xdb, "\u2588"},
      {0xe1, "\u00df"}, {0xfe, "\u25a0"}, {0xff, "\u00a0"},
  };
  for (const auto& c : kCases) {
    std::string out;
    AppendUtf8(Cp437ToUnicode(c.code), &out);
    EXPECT_EQ(out, c.utf8) << int{c.code};
  }
  std::string four;
  // A code point above U+FFFF takes four bytes, a length that none of the characters above
  // reaches.
  AppendUtf8(U'\U0001f600', &four);
  EXPECT_EQ(four, "\xf0\x9f\x98\x80");
}

// Left and top count cells, while width and height count dots, two to a row. 80x24 has 48 dots of
// height, which allow a width of 64 and leave 8 columns on the left. 100x100 is limited by its
// width: 75 dots high, starting at row 31. Fractions are dropped, so a single cell gets a height
// of 0.
TEST(TerminalLayoutTest, FitsThePictureAt4To3CentredInAnySize) {
  const struct {
    int columns, rows;
    PictureArea area;
  } kCases[] = {
      {80, 24, {8, 0, 64, 48}},    {120, 40, {7, 0, 106, 79}}, {100, 100, {0, 31, 100, 75}},
      {200, 50, {33, 0, 133, 99}}, {1, 1, {0, 0, 1, 0}},
  };
  for (const auto& c : kCases) {
    const PictureArea area = FitPicture(c.columns, c.rows);
    EXPECT_EQ(area.left, c.area.left) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.top, c.area.top) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.width, c.area.width) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.height, c.area.height) << c.columns << "x" << c.rows;
  }
}

TEST(TerminalLayoutTest, AnySizeATerminalReportsGivesAGridThatCanBeDrawn) {
  PowerOn(0);
  const struct {
    int columns, rows;
    GridSize grid;
  } kCases[] = {
      {80, 24, {80, 24}},    {1280, 480, {1280, 480}}, {65535, 65535, {1280, 480}},
      {65535, 1, {1280, 1}}, {1, 65535, {1, 480}},     {0, 0, {1, 1}},
  };
  Picture picture;
  picture.Resize(320, 200);
  for (const auto& c : kCases) {
    // Columns are held between 1 and 1280 and rows between 1 and 480, each on its own: 65535x1
    // becomes 1280x1, and 0x0 still gives one cell.
    const GridSize grid = GridFor(c.columns, c.rows);
    EXPECT_EQ(grid.columns, c.grid.columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(grid.rows, c.grid.rows) << c.columns << "x" << c.rows;
    CellGrid cells;
    cells.Resize(grid.columns, grid.rows);
    DrawGraphicsPicture(picture, ColourDepth::kTrueColour, &cells);
    DrawTextScreen(text_screen(), CurrentTextColours(), &cells);
    std::string bytes;
    // A new differ has sent nothing yet, so even a grid of blanks must produce output.
    CellDiffer(ColourDepth::kTrueColour).Emit(cells, &bytes);
    EXPECT_FALSE(bytes.empty());
  }
}

TEST(TerminalLayoutTest, SamplesThePictureIntoHalfBlocksWithABlackBorder) {
  Picture picture;
  picture.Resize(kGraphicsWidth, kGraphicsHeight);
  for (int y = 0; y < kGraphicsHeight; ++y) {
    // Each pixel holds its own coordinates, so a cell's colour tells which pixel was sampled. y
    // stays below 200 and fits into the low eight bits, leaving x all the bits above.
    for (int x = 0; x < kGraphicsWidth; ++x) picture.pixels[y * kGraphicsWidth + x] = (x << 8) | y;
  }
  CellGrid grid;
  grid.Resize(80, 24);  // the picture at columns 8..71, 48 dots on 24 rows
  DrawGraphicsPicture(picture, ColourDepth::kTrueColour, &grid);
  // Columns 7 and 72 are the first ones outside the picture on either side.
  EXPECT_EQ(grid.at(0, 7), TerminalCell{});
  EXPECT_EQ(grid.at(0, 72), TerminalCell{});
  // Dot (0, 0) samples pixel (2, 2), dot (0, 1) pixel (2, 6).
  EXPECT_EQ(grid.at(0, 8), (TerminalCell{U'\u2580', (2 << 8) | 2, (2 << 8) | 6}));
  // The last dot, (63, 47), samples pixel (317, 197).
  EXPECT_EQ(grid.at(23, 71).paper, std::uint32_t{(317 << 8) | 197});
  EXPECT_EQ(grid.cursor_row, -1);

  // One colour top and bottom: a blank on that paper.
  std::fill(picture.pixels.begin(), picture.pixels.end(), 0x00ff00);
  DrawGraphicsPicture(picture, ColourDepth::kTrueColour, &grid);
  EXPECT_EQ(grid.at(10, 40), (TerminalCell{U' ', 0, 0x00ff00}));
}

TEST(TerminalLayoutTest, ShowsTheTextScreenAsCharactersInItsColoursWithItsCursor) {
  PowerOn(0);
  // Eight empty lines put the text on row 8, and its own line end leaves the cursor at the start
  // of row 9.
  for (int i = 0; i < 8; ++i) WriteLine();
  WriteLine("        mEGaShOWiE");
  text_screen().characters[0] = 0xc4;
  text_screen().attributes[0] = 0x1e;  // yellow on blue
  CellGrid grid;
  grid.Resize(100, 30);  // the screen at columns 10..89, rows 2..26
  DrawTextScreen(text_screen(), CurrentTextColours(), &grid);
  EXPECT_EQ(grid.at(2 + 8, 10 + 8), (TerminalCell{U'm', ToRgb(dac().entries[7]), ToRgb(dac().entries[0])}));
  // Attribute 0x1e has ink 14 and paper 1. Ink 14 is found at DAC entry 62, not 14, so using the
  // attribute's number directly as a DAC index would give the wrong colour.
  EXPECT_EQ(grid.at(2, 10), (TerminalCell{U'\u2500', ToRgb(dac().entries[62]), ToRgb(dac().entries[1])}));
  EXPECT_EQ(grid.at(1, 10), TerminalCell{});
  EXPECT_EQ(grid.cursor_row, 2 + 9);
  EXPECT_EQ(grid.cursor_column, 10);

  // A terminal smaller than the screen shows its top-left part; the cursor
  // below it is hidden.
  grid.Resize(40, 9);
  DrawTextScreen(text_screen(), CurrentTextColours(), &grid);
  EXPECT_EQ(grid.at(8, 8).glyph, U'm');
  EXPECT_EQ(grid.cursor_row, -1);
}

}  // namespace
}  // namespace platform
