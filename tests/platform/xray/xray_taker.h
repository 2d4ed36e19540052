// A host for the x-ray tests: every frame's events are gathered, and the
// x-rays and pictures of the frames of one chapter (from its start, at most
// `count` of them) are kept.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/host.h"
#include "platform/xray/xray_frame.h"

namespace platform {

class XrayTaker : public Host {
 public:
  XrayTaker(std::string chapter, int count) : chapter_(std::move(chapter)), count_(count) {}

  bool WantsPictures() const override { return true; }
  bool WantsFrameEvents() const override { return true; }
  void OnChapter(std::string_view name, std::int64_t frame, Nanoseconds) override {
    if (name == chapter_) first = frame;
  }
  void OnFrame(const Screen& screen, std::int64_t frame, Nanoseconds at) override {
    if (!first || frame < *first || frame >= *first + count_) return;
    xrays.emplace(frame, TakeXray(screen, frame, at, chapter_));
    pictures.emplace(frame, screen.picture);
  }

  std::optional<std::int64_t> first;  // the chapter's first frame
  std::map<std::int64_t, XrayFrame> xrays;
  std::map<std::int64_t, Picture> pictures;

 private:
  std::string chapter_;
  int count_;
};

}  // namespace platform
