// Plays a program headless to one frame and prints the cells a 24-bit colour
// terminal of a given size shows of it, as the terminal player draws them:
// a line a row, each cell "GLYPH/INK/PAPER" in hexadecimal (the ink 0 under
// a blank, where it does not show). The terminal tests compare a pane with it.
//
//   terminal_frame_cells PROGRAM FRAME COLUMNS ROWS
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/pc/host.h"
#include "platform/runner/play_show.h"
#include "platform/pc/time_of_day.h"
#include "platform/terminal/terminal_layout.h"
#include "programs.h"

namespace {

class FrameCells : public platform::Host {
 public:
  FrameCells(std::int64_t frame, int columns, int rows) : frame_(frame) { grid_.Resize(columns, rows); }

  bool WantsPictures() const override { return true; }

  void OnFrame(const platform::Screen& screen, std::int64_t frame, platform::Nanoseconds) override {
    if (frame != frame_) return;
    if (screen.text != nullptr) {
      platform::DrawTextScreen(*screen.text, screen.text_colours, &grid_);
    } else {
      platform::DrawGraphicsPicture(screen.picture, platform::ColourDepth::kTrueColour, &grid_);
    }
    drawn_ = true;
  }

  void OnFrameEnd(platform::Nanoseconds, platform::FrameInput& input) override {
    if (drawn_) input.RequestEnd(0);
  }

  int Finish(const platform::Screen&, platform::Nanoseconds, int) override {
    if (!drawn_) {
      std::fprintf(stderr, "terminal_frame_cells: the show ended before frame %lld\n",
                   static_cast<long long>(frame_));
      return 1;
    }
    for (int row = 0; row < grid_.rows; ++row) {
      for (int column = 0; column < grid_.columns; ++column) {
        const platform::TerminalCell& cell = grid_.at(row, column);
        std::printf("%s%x/%06x/%06x", column == 0 ? "" : " ", static_cast<unsigned>(cell.glyph),
                    cell.glyph == U' ' ? 0u : cell.ink, cell.paper);
      }
      std::printf("\n");
    }
    return 0;
  }

 private:
  std::int64_t frame_;
  platform::CellGrid grid_;
  bool drawn_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const platform::ShowProgram* program = argc == 5 ? FindProgram(argv[1]) : nullptr;
  if (program == nullptr) {
    std::fputs("usage: terminal_frame_cells intro|miniintro FRAME COLUMNS ROWS\n", stderr);
    return 2;
  }
  FrameCells host(std::atoll(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  return platform::PlayShow(program->show, host,
                            platform::TicksFromTimeOfDay(platform::kReproducibleStartTime));
}
