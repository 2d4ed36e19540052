/*
 * Gathers one frame's x-ray into a value of its own. The machine and the events are optional and
 * read apart: with no machine the memory, heap and keyboard fields keep their defaults, and with
 * no events `events_gathered` stays false, which the text functions test before they speak of
 * palette writes.
 */
#include "platform/xray/xray_frame.h"

#include <algorithm>

namespace platform {

XrayFrame TakeXray(const Screen& screen, std::int64_t frame, Nanoseconds at, std::string chapter) {
  XrayFrame xray;
  xray.frame = frame;
  xray.at = at;
  xray.chapter = std::move(chapter);
  if (const Machine* machine = screen.machine) {
    xray.video_mode = machine->video_mode;
    xray.palette = machine->dac.entries;
    std::copy_n(machine->display_memory.begin(), kScreenBytes, xray.display_memory.begin());
    const Runtime& runtime = machine->runtime;
    xray.heap_in_use = runtime.heap_in_use;
    xray.heap_capacity = runtime.heap.capacity();
    xray.heap_blocks = runtime.heap_blocks.size();
    for (const HeapBlock& block : runtime.heap_blocks) {
      // Size alone marks a block as a screen, so the first match wins and later blocks of that
      // size are passed over.
      if (block.size != kScreenBytes) continue;
      xray.offscreen_buffer.emplace();
      std::copy_n(runtime.heap.data() + block.offset, kScreenBytes, xray.offscreen_buffer->begin());
      break;
    }
    xray.last_scan_code = machine->keyboard.last_scan_code;
    xray.keyboard_reads = machine->keyboard.reads;
  }
  if (const FrameEvents* events = screen.events) {
    xray.events_gathered = true;
    xray.ports = events->ports;
    xray.dac_writes = static_cast<int>(events->dac_writes.size());
    for (const DacEntryWrite& write : events->dac_writes) {
      xray.written.set(write.index);
      // A write can only fall on the frame's own lines; one that did not
      // would be a fault of the gathering, and is kept off the strip.
      const int line = write.line - kFirstBeamLine;
      if (line < 0 || line >= kBeamLines) continue;
      BeamLineWrites& on_line = xray.lines[line];
      ++on_line.writes;
      on_line.entries.set(write.index);
      on_line.last_colour = write.colour;
    }
  }
  return xray;
}

}  // namespace platform
