// Where the trace (trace.h) goes and what it last hashed: the runner keeps
// it beside the machine, never in it (running_pc.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/pc/machine.h"
#include "platform/pc/palette.h"
#include "platform/pc/trace_crc32.h"
#include "platform/pc/video_memory.h"

namespace platform {

// What the last screen hash covered and its value: most events come while
// nothing on the screen has changed since the one before. Between frames most
// scenes change only part of display memory, so each 1 KiB block of it keeps
// its own CRC, and the stores to display memory mark the blocks they reach
// (display_memory.h): only those are hashed again.
struct HashedScreen {
  static constexpr std::uint32_t kBlockBytes = 1024;
  static constexpr std::uint32_t kBlocks = kDisplayMemorySize / kBlockBytes;

  // A machine put back from a snapshot may differ anywhere from what was
  // hashed.
  void Forget() { written.fill(true); }

  bool valid = false;
  VideoMode mode = VideoMode::kText;
  // The DAC's entries last hashed, and their CRC from 0, once hashed: a
  // frame whose blocks changed under the same palette moves the blocks' CRC
  // past it (trace.cpp) rather than hash its 768 bytes again.
  bool palette_hashed = false;
  Palette palette{};
  std::uint32_t palette_crc = 0;
  TextScreen::Cells characters{};
  std::uint32_t crc = 0;
  bool blocks_hashed = false;  // block_crcs are those of display memory's blocks
  std::array<std::uint32_t, kBlocks> block_crcs{};
  // The CRC of each run of blocks, folded from theirs, and whether one of
  // theirs has changed since: a frame often changes only some of the runs.
  static constexpr std::uint32_t kRunBlocks = 8;
  static constexpr std::uint32_t kRuns = kBlocks / kRunBlocks;
  std::array<std::uint32_t, kRuns> run_crcs{};
  std::array<bool, kRuns> run_changed{};
  // The blocks stored to since they were last hashed.
  std::array<bool, kBlocks> written{};
  // The blocks whose bytes the trace, when it last hashed them, found as it
  // had hashed them before: a long copy compares those before it marks them
  // (display_memory.h). A guess at where the screen moves, which never
  // changes a hash.
  std::array<bool, kBlocks> stood_still{};
};

// The stream the trace goes to, if any (it stays its opener's, who closes it
// and looks at its errors), and the last screen hashed.
struct TraceOutput {
  std::FILE* stream = nullptr;
  Crc32Function crc32 = nullptr;
  HashedScreen hashed;
};

}  // namespace platform
