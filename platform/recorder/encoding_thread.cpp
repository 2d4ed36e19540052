#include "platform/recorder/encoding_thread.h"

#include <utility>

namespace platform {
namespace {

// Frames waiting besides the one being encoded: enough that the encoder has
// the next at hand when one of its calls is quick, each of them ~1 MB.
constexpr std::size_t kQueueDepth = 3;

}  // namespace

EncodingThread::EncodingThread(Encode encode) : encode_(std::move(encode)) {
  thread_ = std::thread([this] { Work(); });
}

bool EncodingThread::Send(AVFrame* frame) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < kQueueDepth || failed_; });
    if (!failed_) {
      queue_.push_back(frame);
      frame = nullptr;
    }
  }
  changed_.notify_all();
  if (frame == nullptr) return true;
  av_frame_free(&frame);
  return false;
}

bool EncodingThread::Finish() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  return !failed_;
}

void EncodingThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (AVFrame*& frame : queue_) av_frame_free(&frame);
  queue_.clear();
}

void EncodingThread::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !queue_.empty() || ending_ || stopping_; });
    if (stopping_) return;
    AVFrame* frame = nullptr;  // the end, once the queue is empty
    if (!queue_.empty()) {
      frame = queue_.front();
      queue_.pop_front();
    }
    lock.unlock();
    changed_.notify_all();  // room for the next frame while this one is encoded
    const bool end = frame == nullptr;
    const bool encoded = encode_(frame);
    av_frame_free(&frame);
    lock.lock();
    if (!encoded) {
      failed_ = true;
      changed_.notify_all();
    }
    if (!encoded || end) return;
  }
}

}  // namespace platform
