#include "platform/recorder/parallel_gif_encoder.h"

#include <cerrno>

namespace platform {
namespace {

// Frames in a run: each run costs one frame more (the one before it), and
// every frame of the runs in flight is held in memory.
constexpr std::size_t kRunLength = 4;

void FreeFrames(std::vector<AVFrame*>* frames) {
  for (AVFrame*& frame : *frames) av_frame_free(&frame);
  frames->clear();
}

void FreePackets(std::vector<AVPacket*>* packets) {
  for (AVPacket*& packet : *packets) av_packet_free(&packet);
  packets->clear();
}

// Codes one frame; its packets go to `kept`, or nowhere if that is null.
int EncodeFrame(AVCodecContext* encoder, const AVFrame* frame, std::vector<AVPacket*>* kept) {
  int status = avcodec_send_frame(encoder, frame);
  while (status >= 0) {
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) return AVERROR(ENOMEM);
    status = avcodec_receive_packet(encoder, packet);
    if (status < 0 || kept == nullptr) {
      av_packet_free(&packet);
    } else {
      kept->push_back(packet);
    }
  }
  return status == AVERROR(EAGAIN) ? 0 : status;
}

}  // namespace

ParallelGifEncoder::~ParallelGifEncoder() {
  Stop();
  for (auto& lane : lanes_) {
    FreeFrames(&lane->primes);
    FreeFrames(&lane->frames);
    FreePackets(&lane->packets);
    avcodec_free_context(&lane->encoder);
  }
  FreeFrames(&run_);
  av_frame_free(&first_);
  av_frame_free(&before_);
}

int ParallelGifEncoder::Start(int lanes, const OpenEncoder& open) {
  for (int i = 0; i < lanes; ++i) {
    auto lane = std::make_unique<Lane>();
    int status = 0;
    lane->encoder = open(&status);
    if (lane->encoder == nullptr) return status;
    lane->thread = std::thread([this, lane = lane.get()] { Work(*lane); });
    lanes_.push_back(std::move(lane));
  }
  return 0;
}

int ParallelGifEncoder::Send(AVFrame* frame, std::vector<AVPacket*>* ready) {
  if (first_ == nullptr) {
    first_ = av_frame_clone(frame);
    if (first_ == nullptr) {
      av_frame_free(&frame);
      return AVERROR(ENOMEM);
    }
  }
  run_.push_back(frame);
  return run_.size() < kRunLength ? 0 : Dispatch(ready);
}

int ParallelGifEncoder::Finish(std::vector<AVPacket*>* ready) {
  int status = Dispatch(ready);
  // The lanes in the order their runs were given out, oldest first.
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    const int collected = Collect(*lanes_[(next_lane_ + i) % lanes_.size()], ready);
    if (status >= 0) status = collected;
  }
  return status;
}

// Gives run_ to the next lane in turn, once the run it had (the oldest still
// out) is done and its packets are added to `ready`.
int ParallelGifEncoder::Dispatch(std::vector<AVPacket*>* ready) {
  if (run_.empty()) return 0;
  Lane& lane = *lanes_[next_lane_];
  const int status = Collect(lane, ready);
  if (status < 0) return status;
  AVFrame* before_next = av_frame_clone(run_.back());
  if (before_next == nullptr) return AVERROR(ENOMEM);
  // Every run but the first has a frame before it.
  if (before_ != nullptr) {
    if (!lane.had_first) lane.primes.push_back(av_frame_clone(first_));
    lane.primes.push_back(before_);
  }
  before_ = before_next;
  for (AVFrame* prime : lane.primes) {
    if (prime == nullptr) return AVERROR(ENOMEM);
  }
  lane.had_first = true;
  {
    std::lock_guard lock(mutex_);
    lane.frames = std::move(run_);
    lane.busy = true;
  }
  run_.clear();
  changed_.notify_all();
  next_lane_ = (next_lane_ + 1) % lanes_.size();
  return 0;
}

// Waits for the lane's run and adds its packets to `ready`.
int ParallelGifEncoder::Collect(Lane& lane, std::vector<AVPacket*>* ready) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !lane.busy; });
  ready->insert(ready->end(), lane.packets.begin(), lane.packets.end());
  lane.packets.clear();
  FreeFrames(&lane.primes);
  FreeFrames(&lane.frames);
  const int status = lane.status;
  lane.status = 0;
  return status;
}

void ParallelGifEncoder::Work(Lane& lane) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return lane.busy || stopping_; });
    if (!lane.busy) return;
    lock.unlock();
    int status = 0;
    for (const AVFrame* prime : lane.primes) {
      if (status >= 0) status = EncodeFrame(lane.encoder, prime, nullptr);
    }
    for (const AVFrame* frame : lane.frames) {
      if (status >= 0) status = EncodeFrame(lane.encoder, frame, &lane.packets);
    }
    lock.lock();
    lane.status = status;
    lane.busy = false;
    changed_.notify_all();
  }
}

void ParallelGifEncoder::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& lane : lanes_) {
    if (lane->thread.joinable()) lane->thread.join();
  }
}

}  // namespace platform
