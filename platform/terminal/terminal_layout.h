// Where the PC's screen sits on a terminal of a given size, and the grid of
// cells that shows it there; the rest of the terminal is black, as a monitor's
// border is.
#pragma once

#include "platform/pc/picture.h"
#include "platform/pc/text_render.h"
#include "platform/pc/text_screen.h"
#include "platform/terminal/cell_differ.h"

namespace platform {

// The graphics picture in half-block cells: each cell shows two square dots,
// the upper as its ink and the lower as its paper, so a cell about twice as
// tall as wide keeps the picture at the 4:3 shape of the monitor.
struct PictureArea {
  int left = 0, top = 0;  // in cells
  int width = 0;          // in cells, one dot each
  int height = 0;         // in dots, two to a cell
};

PictureArea FitPicture(int columns, int rows);

// The grid drawn on a terminal of `columns` x `rows`, in its top-left corner:
// the whole terminal up to 1280 x 480 cells, four times the picture's dots
// each way, beyond which a bigger grid would only cost memory and bytes.
struct GridSize {
  int columns, rows;
};
GridSize GridFor(int columns, int rows);

// Samples the 320x200 `picture` into the area that fits the grid's size, in
// the colours a terminal of `depth` shows: with 256 or 16, dithered.
void DrawGraphicsPicture(const Picture& picture, ColourDepth depth, CellGrid* grid);

// The 80x25 text screen with its cursor as characters in their colours,
// centred; on a smaller terminal the part from the top-left corner that fits.
void DrawTextScreen(const TextScreen& text_screen, const TextColours& colours, CellGrid* grid);

}  // namespace platform
