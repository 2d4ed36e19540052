/*
 * Turns the time done into a step and writes the line only when that step differs from the last
 * one drawn. drawn_step_ carries this between calls: at -1 no line is open, so the first Update
 * draws and Finish adds no newline. Line builds the text from its arguments alone.
 */
#include "platform/recorder/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

constexpr int kBarWidth = 30;
constexpr Nanoseconds kNsPerSecond = 1'000'000'000;
// Without a known total the line moves on every tenth of a second.
constexpr Nanoseconds kUnknownTotalStep = kNsPerSecond / 10;

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, std::string label, Nanoseconds expected_total)
    : out_(out),
      label_(std::move(label)),
      total_(expected_total),
      enabled_(out != nullptr && isatty(fileno(out)) == 1) {}

std::string ProgressBar::Line(const std::string& label, Nanoseconds done, Nanoseconds expected_total) {
  char seconds[64];
  if (expected_total <= 0) {
    std::snprintf(seconds, sizeof seconds, "%.1f s", double(done) / kNsPerSecond);
    return label + "  " + seconds;
  }
  // Only the bar and percentage are clamped; the seconds printed can run past the total.
  const Nanoseconds shown = std::clamp<Nanoseconds>(done, 0, expected_total);
  const int percent = static_cast<int>(shown * 100 / expected_total);
  // Rounds down: 5 s of 20 s fills 7 of 30 cells.
  const int filled = static_cast<int>(shown * kBarWidth / expected_total);
  std::snprintf(seconds, sizeof seconds, "] %3d%%  %.1f s of %.1f s", percent, double(done) / kNsPerSecond,
                double(expected_total) / kNsPerSecond);
  return label + "  [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + seconds;
}

void ProgressBar::Update(Nanoseconds done) {
  if (!enabled_) return;
  // Stays at 100 past the total, so redrawing stops; without a total, 0.25 s is step 2.
  const long long step =
      total_ > 0 ? std::min<Nanoseconds>(done, total_) * 100 / total_ : done / kUnknownTotalStep;
  if (step == drawn_step_) return;
  drawn_step_ = step;
  std::fprintf(out_, "\r%s", Line(label_, done, total_).c_str());
  std::fflush(out_);
}

void ProgressBar::Finish() {
  if (!enabled_ || drawn_step_ < 0) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  // Keeps a repeated Finish from adding another newline.
  drawn_step_ = -1;
}

}  // namespace platform
