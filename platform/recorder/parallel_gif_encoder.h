// GIF compression is one thread per encoder and the slowest part of a large
// GIF recording: runs of consecutive frames go to several encoders side by
// side, and their packets come back in the order of the frames.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Each packet is the one a single encoder given every frame in turn would
// make: the encoder codes a frame against the frame before (what changed)
// and the recording's first palette (the file's own), so an encoder taking
// up a run is first given the recording's first frame, if it has not had it,
// and the frame before the run, their packets dropped.
class ParallelGifEncoder {
 public:
  using OpenEncoder = std::function<AVCodecContext*(int* status)>;

  ~ParallelGifEncoder();

  // Opens `lanes` encoders; an AVERROR if one cannot be.
  int Start(int lanes, const OpenEncoder& open);
  // Takes the frame; the packets now complete, in order, are added to
  // `ready` (the caller frees them). An AVERROR if encoding failed.
  int Send(AVFrame* frame, std::vector<AVPacket*>* ready);
  // Every packet still to come, in order.
  int Finish(std::vector<AVPacket*>* ready);

 private:
  struct Lane {
    AVCodecContext* encoder = nullptr;
    bool had_first = false;        // it has been given the recording's first frame
    std::vector<AVFrame*> primes;  // coded first, their packets dropped
    std::vector<AVFrame*> frames;  // the run
    std::vector<AVPacket*> packets;
    bool busy = false;  // the lane's thread has the run
    int status = 0;
    std::thread thread;
  };

  void Work(Lane& lane);
  int Dispatch(std::vector<AVPacket*>* ready);
  int Collect(Lane& lane, std::vector<AVPacket*>* ready);
  void Stop();

  std::vector<std::unique_ptr<Lane>> lanes_;
  std::size_t next_lane_ = 0;
  std::vector<AVFrame*> run_;  // frames for the next lane
  AVFrame* first_ = nullptr;   // the recording's first frame
  AVFrame* before_ = nullptr;  // the frame before run_
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
};

}  // namespace platform
