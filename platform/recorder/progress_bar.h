// A one-line bar on a terminal: virtual time done of the show's expected
// total, redrawn in place as each whole per cent passes.
#pragma once

#include <cstdio>
#include <string>

#include "platform/pc/virtual_clock.h"

namespace platform {

class ProgressBar {
 public:
  // Draws on `out` only when `out` is a terminal (null: never). A total of 0 is unknown:
  // then only the time done is shown.
  ProgressBar(std::FILE* out, std::string label, Nanoseconds expected_total);

  void Update(Nanoseconds done);
  // Ends the line (the bar stays as the last state).
  void Finish();

  // The text of the bar, without the carriage return.
  static std::string Line(const std::string& label, Nanoseconds done, Nanoseconds expected_total);

 private:
  std::FILE* out_;
  std::string label_;
  Nanoseconds total_;
  bool enabled_;
  long long drawn_step_ = -1;
};

}  // namespace platform
