// An encoder fed on a thread of its own, frames in the order they are handed
// over: the thread that hands them over goes on to prepare the next one
// (H.264's colour conversion) while the encoder works, so the encoder never
// waits for that work, and the recording is the same as without the thread.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class EncodingThread {
 public:
  // Gives the encoder one frame (null: the end) and writes what comes of it;
  // false stops the thread, and the frames after it are dropped.
  using Encode = std::function<bool(const AVFrame* frame)>;

  explicit EncodingThread(Encode encode);
  ~EncodingThread() { Stop(); }

  // Queues `frame`, which the thread then owns (and frees); waits while the
  // queue is full. False, the frame freed, once an encoding has failed.
  bool Send(AVFrame* frame);
  // Encodes what is queued, then the end; false if an encoding failed.
  bool Finish();
  // Drops what is queued and ends the thread.
  void Stop();

 private:
  void Work();

  Encode encode_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<AVFrame*> queue_;
  bool ending_ = false;  // the end follows what is queued
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace platform
