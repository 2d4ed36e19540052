#include "platform/recorder/pipelined_sink.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Frames waiting at most besides those being written: enough to ride out a
// slow frame, few enough that a large recording does not hold much memory.
constexpr std::size_t kQueueDepth = 3;

class PipelinedSink : public FrameSink {
 public:
  explicit PipelinedSink(std::unique_ptr<FrameSink> sink)
      : sink_(std::move(sink)), queue_depth_(kQueueDepth + sink_->ConcurrentWrites() - 1) {
    for (int i = 0; i < sink_->ConcurrentWrites(); ++i) workers_.emplace_back([this] { Work(); });
  }
  ~PipelinedSink() override { Stop(); }

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    Picture copy;
    if (!WaitForRoom(&copy, error)) return false;
    copy = frame;  // reuses the spare picture's memory
    Queue(std::move(copy), index);
    return true;
  }

  // The frame's pixels go to the queue as they are, and a spare picture
  // takes their place: a large frame costs no copy on the caller's thread.
  bool Take(Picture& frame, std::int64_t index, std::string* error) override {
    Picture spare;
    if (!WaitForRoom(&spare, error)) return false;
    spare.Resize(frame.width, frame.height);
    std::swap(spare, frame);
    Queue(std::move(spare), index);
    return true;
  }

  bool Close(std::string* error) override {
    Stop();
    if (failed_) return Failed(error);
    return sink_->Close(error);
  }

  void Discard() override {
    Stop();
    sink_->Discard();
  }

 private:
  struct Job {
    Picture frame;
    std::int64_t index;
  };

  // Waits until the queue has room; a picture done with, if there is one, to
  // reuse its memory.
  bool WaitForRoom(Picture* spare, std::string* error) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < queue_depth_ || failed_; });
    if (failed_) return Failed(error);
    if (!spare_.empty()) {
      *spare = std::move(spare_.back());
      spare_.pop_back();
    }
    return true;
  }

  void Queue(Picture frame, std::int64_t index) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back({std::move(frame), index});
    }
    changed_.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return !queue_.empty() || stopping_; });
      if (queue_.empty()) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      if (!failed_) {
        lock.unlock();
        std::string error;
        const bool written = sink_->Write(job.frame, job.index, &error);
        lock.lock();
        if (!written) {
          failed_ = true;
          error_ = error;
        }
      }
      spare_.push_back(std::move(job.frame));
      changed_.notify_all();
    }
  }

  // Lets the thread write what is queued and end.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
      if (worker.joinable()) worker.join();
    }
  }

  bool Failed(std::string* error) const {
    *error = error_;
    return false;
  }

  std::unique_ptr<FrameSink> sink_;
  std::size_t queue_depth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::vector<Picture> spare_;
  bool stopping_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<std::thread> workers_;
};

}  // namespace

std::unique_ptr<FrameSink> Pipelined(std::unique_ptr<FrameSink> sink) {
  return std::make_unique<PipelinedSink>(std::move(sink));
}

}  // namespace platform
