#include "platform/recorder/video_file_sink.h"

#include "platform/recorder/video_file_sink_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "platform/host_support/message_text.h"
#include "platform/host_support/output_file.h"
#include "platform/host_support/picture_fit.h"
#include "platform/pc/vga_timing.h"
#include "platform/recorder/encoding_thread.h"
#include "platform/recorder/gif_file_sink.h"
#include "platform/recorder/recording_labels.h"
#include "platform/recorder/webp_file_sink.h"
#include "platform/recorder/yuv_conversion.h"

namespace platform {
namespace {

// One frame of the VGA is 449 lines of 32000000/1007 ns: the time base is
// exact, so frame n is at n frames and never drifts.
AVRational FrameDuration() {
  AVRational duration;
  av_reduce(&duration.num, &duration.den, vga_timing::kLineNsNumerator * vga_timing::kLinesPerFrame,
            vga_timing::kLineNsDenominator * std::int64_t{1'000'000'000}, INT32_MAX);
  return duration;
}

constexpr int kFfv1Slices = 16;

// x264 keeps pictures of about eight bytes a dot for its threads, the frames
// it looks ahead and its B-frames. Up to kX264FreeDots a frame it takes as
// many threads as it likes (one and a half a core) and the preset's
// settings. Past it, so that a recording stays under 2 GB, its threads are
// as many as pictures fit in kX264PicturesBytes, less two, and it has no
// B-frames and a short look-ahead: at 3840x2880 that is 14 threads, 1.4 times
// real time at 1.8 GB (B-frames and a look-ahead of 4 on 10 threads: 0.5
// times at 1.7 GB, and a larger file); at the largest sizes the look-ahead
// runs on the encoding threads themselves.
constexpr std::int64_t kX264FreeDots = 1920 * 1440;
constexpr std::int64_t kX264PictureBytesPerDot = 8;
constexpr std::int64_t kX264PicturesBytes = std::int64_t{1400} << 20;
constexpr int kX264MostThreads = 16;
constexpr int kX264ThreadedLookAheadPictures = 12;  // fewer: the look-ahead on the encoding threads

void LimitX264Memory(AVCodecContext* encoder, FrameSize size) {
  const std::int64_t dots = std::int64_t{size.width} * size.height;
  if (dots <= kX264FreeDots) return;
  const int pictures = static_cast<int>(kX264PicturesBytes / (kX264PictureBytesPerDot * dots));
  encoder->thread_count = std::clamp(pictures - 2, 2, kX264MostThreads);
  encoder->max_b_frames = 0;
  if (pictures >= kX264ThreadedLookAheadPictures) {
    av_opt_set_int(encoder->priv_data, "rc-lookahead", 2, 0);
  } else {
    av_opt_set_int(encoder->priv_data, "rc-lookahead", 1, 0);
    av_opt_set(encoder->priv_data, "x264-params", "sync-lookahead=0", 0);
  }
}

// Rows of H.264's planes start this many bytes apart, as the libraries'
// own frames do.
constexpr int kPlaneAlign = 64;

constexpr const char* kMp4Fragments = "frag_every_frame+empty_moov+delay_moov+default_base_moof";

// The libraries' callback takes the bytes as const from version 61 on.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using AvioBytes = const std::uint8_t*;
#else
using AvioBytes = std::uint8_t*;
#endif

// The libraries write the file through these, so that every byte goes to the
// file this run made and every failure is seen.
int WriteToFile(void* file, AvioBytes bytes, int size) {
  auto* output = static_cast<OutputFile*>(file);
  return output->Write(bytes, static_cast<std::size_t>(size)) ? size : AVERROR(output->write_errno());
}

std::int64_t SeekInFile(void* file, std::int64_t offset, int whence) {
  const int fd = static_cast<OutputFile*>(file)->descriptor();
  if (whence == AVSEEK_SIZE) {
    struct stat status {};
    return fstat(fd, &status) == 0 ? status.st_size : AVERROR(errno);
  }
  const off_t at = lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

constexpr int kFileBufferBytes = 1 << 16;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// VP9 as the page's clips have it: a key frame every two seconds, so that
// players seek in a long recording.
constexpr int kVp9KeyFrameEvery = 140;
// Its constant quality (0 to 63): at this one the whole show is about the
// size of its .mp4 (H.264 at crf 18), and nearer the lossless .mkv.
constexpr int kVp9Quality = 34;
// libvpx's quickest settings for each frame keep a whole show faster than
// real time on a few threads.
constexpr int kVp9Speed = 8;
// Tiles are 256 dots wide at least: each column of them is coded on a
// thread of its own, and the file depends on how many columns there are,
// never on how many threads the machine has.
constexpr int kVp9LeastTileWidth = 256;
constexpr int kVp9MostTileColumnsLog2 = 6;

int Vp9TileColumnsLog2(int width) {
  int log2 = 0;
  while (log2 < kVp9MostTileColumnsLog2 && (kVp9LeastTileWidth << (log2 + 1)) <= width) ++log2;
  return log2;
}

struct FormatChoice {
  const char* muxer;
  AVCodecID codec;
  const char* codec_name;  // preferred encoder, when there is a choice
  AVPixelFormat pixel_format;
};

FormatChoice ChoiceFor(VideoFormat format) {
  switch (format) {
    case VideoFormat::kMp4: return {"mp4", AV_CODEC_ID_H264, "libx264", AV_PIX_FMT_YUV420P};
    case VideoFormat::kMkv: return {"matroska", AV_CODEC_ID_FFV1, nullptr, AV_PIX_FMT_0RGB32};
    case VideoFormat::kWebm: return {"webm", AV_CODEC_ID_VP9, "libvpx-vp9", AV_PIX_FMT_YUV420P};
    case VideoFormat::kGif:   // gif_file_sink.h's
    case VideoFormat::kWebp:  // webp_file_sink.h's
      break;
  }
  return {};
}

// Whether frames go to the encoder as converted luma and chroma planes
// (yuv_conversion.h), rather than as the RGB dots themselves.
bool ConvertsColours(VideoFormat format) {
  return format == VideoFormat::kMp4 || format == VideoFormat::kWebm;
}

// Converted planes are tagged as converted (yuv_conversion.h), so that
// players show the colours the PC did.
void TagConvertedColours(AVCodecContext* encoder, FrameSize size) {
  encoder->color_range = AVCOL_RANGE_MPEG;
  if (MatrixForSize(size.width, size.height) == YuvMatrix::kBt709) {
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    encoder->colorspace = AVCOL_SPC_BT709;
  } else {
    encoder->color_primaries = AVCOL_PRI_SMPTE170M;
    encoder->color_trc = AVCOL_TRC_SMPTE170M;
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
  }
}

void SetUpVp9(AVCodecContext* encoder, FrameSize size) {
  encoder->gop_size = kVp9KeyFrameEvery;
  encoder->keyint_min = kVp9KeyFrameEvery;
  encoder->bit_rate = 0;  // constant quality
  const int tile_columns_log2 = Vp9TileColumnsLog2(size.width);
  encoder->thread_count = 1 << tile_columns_log2;
  av_opt_set_int(encoder->priv_data, "crf", kVp9Quality, 0);
  av_opt_set(encoder->priv_data, "deadline", "realtime", 0);
  av_opt_set_int(encoder->priv_data, "cpu-used", kVp9Speed, 0);
  av_opt_set_int(encoder->priv_data, "tile-columns", tile_columns_log2, 0);
  // Only the tile columns are spread over threads: the file depends on the
  // frame's width alone.
  av_opt_set_int(encoder->priv_data, "row-mt", 0, 0);
  av_opt_set_int(encoder->priv_data, "lag-in-frames", 0, 0);
  TagConvertedColours(encoder, size);
}

// An encoder with this recording's settings, opened; null (and why in
// `status`) if it cannot be.
AVCodecContext* OpenEncoder(const AVCodec* codec, VideoFormat format, FrameSize size, bool global_header,
                            int* status) {
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  if (encoder == nullptr) {
    *status = AVERROR(ENOMEM);
    return nullptr;
  }
  encoder->width = size.width;
  encoder->height = size.height;
  encoder->pix_fmt = ChoiceFor(format).pixel_format;
  encoder->time_base = FrameDuration();
  encoder->framerate = av_inv_q(encoder->time_base);
  encoder->flags |= AV_CODEC_FLAG_BITEXACT;
  encoder->sample_aspect_ratio = {1, 1};
  if (global_header) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  switch (format) {
    case VideoFormat::kMp4:
      av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
      av_opt_set(encoder->priv_data, "crf", "18", 0);
      LimitX264Memory(encoder, size);
      TagConvertedColours(encoder, size);
      break;
    case VideoFormat::kWebm: SetUpVp9(encoder, size); break;
    case VideoFormat::kMkv:
      // The PC's colours as they are: RGB, sRGB's primaries and curve.
      encoder->color_range = AVCOL_RANGE_JPEG;
      encoder->color_primaries = AVCOL_PRI_BT709;
      encoder->color_trc = AVCOL_TRC_IEC61966_2_1;
      encoder->colorspace = AVCOL_SPC_RGB;
      encoder->level = 3;  // FFV1 version 3: slices coded in parallel
      // Sixteen of them keep most cores busy; the file does not depend on
      // how many the machine has.
      encoder->slices = kFfv1Slices;
      encoder->thread_count = 0;
      break;
    case VideoFormat::kGif:
    case VideoFormat::kWebp: break;
  }
  *status = avcodec_open2(encoder, codec, nullptr);
  if (*status < 0) avcodec_free_context(&encoder);
  return encoder;
}

// Adds `marks` to the file's chapters, in frames of `frame_duration`.
bool AddChapters(AVFormatContext* output, const std::vector<RecordedChapter>& marks,
                 AVRational frame_duration) {
  for (const RecordedChapter& mark : marks) {
    auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (chapter == nullptr) return false;
    chapter->id = output->nb_chapters + 1;
    chapter->time_base = frame_duration;
    chapter->start = mark.first;
    chapter->end = mark.end;
    int chapter_count = static_cast<int>(output->nb_chapters);
    if (av_dynarray_add_nofree(&output->chapters, &chapter_count, chapter) < 0) {
      av_free(chapter);
      return false;
    }
    output->nb_chapters = static_cast<unsigned>(chapter_count);
    if (av_dict_set(&chapter->metadata, "title", mark.name.c_str(), 0) < 0) return false;
  }
  return true;
}

// The file's title and what made it, in the container's fields for them.
// What made it goes in the comment: bit-exact files keep the muxer's own
// name, without its version, in their encoder field.
bool AddLabels(AVFormatContext* output, const RecordingLabels& labels) {
  return av_dict_set(&output->metadata, "title", labels.title.c_str(), 0) >= 0 &&
         av_dict_set(&output->metadata, "comment", labels.tag.c_str(), 0) >= 0;
}

// Matroska (and WebM) in a plain file writes chapters at its end when its
// header had none, going back to list them: those are the chapters of the
// frames it got. In a pipe or a device, and in an .mp4 (before its
// fragments), they are in the header: those of the span it is to hold.
bool WritesChaptersAtEnd(VideoFormat format, const OutputFile& file) {
  return (format == VideoFormat::kMkv || format == VideoFormat::kWebm) && file.plain_file();
}

class VideoFileSink : public FrameSink {
 public:
  ~VideoFileSink() override { Discard(); }

  bool Open(const std::string& path, VideoFormat format, FrameSize size, const RecordingLabels& labels,
            std::string* error) {
    path_ = path;
    const FormatChoice choice = ChoiceFor(format);
    int status = avformat_alloc_output_context2(&output_, nullptr, choice.muxer, path.c_str());
    if (status < 0) return Fail("cannot set up the " + std::string(choice.muxer) + " file", status, error);
    // Bit-exact output has no version strings or random identifiers: the
    // same show gives the same file on every run.
    output_->flags |= AVFMT_FLAG_BITEXACT;
    if (!AddLabels(output_, labels)) return Fail("out of memory", 0, error);

    const AVCodec* codec =
        choice.codec_name != nullptr ? avcodec_find_encoder_by_name(choice.codec_name) : nullptr;
    if (codec == nullptr) codec = avcodec_find_encoder(choice.codec);
    if (codec == nullptr)
      return Fail(std::string("no ") + avcodec_get_name(choice.codec) + " encoder", 0, error);
    stream_ = avformat_new_stream(output_, nullptr);
    if (stream_ == nullptr) return Fail("out of memory", 0, error);
    encoder_ = OpenEncoder(codec, format, size, (output_->oformat->flags & AVFMT_GLOBALHEADER) != 0, &status);
    if (encoder_ == nullptr) return Fail("cannot start the encoder", status, error);
    status = avcodec_parameters_from_context(stream_->codecpar, encoder_);
    if (status < 0) return Fail("cannot set up the stream", status, error);
    stream_->time_base = encoder_->time_base;
    stream_->avg_frame_rate = encoder_->framerate;
    stream_->r_frame_rate = encoder_->framerate;

    file_ = OutputFile::Create(path, error);
    if (file_ == nullptr) return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kFileBufferBytes));
    output_->pb = buffer != nullptr
                      ? avio_alloc_context(buffer, kFileBufferBytes, 1, file_.get(), nullptr, WriteToFile,
                                           file_->plain_file() ? SeekInFile : nullptr)
                      : nullptr;
    if (output_->pb == nullptr) {
      av_free(buffer);
      return Fail("out of memory", 0, error);
    }
    output_->pb->seekable = file_->plain_file() ? AVIO_SEEKABLE_NORMAL : 0;
    output_->flags |= AVFMT_FLAG_CUSTOM_IO;
    chapters_at_end_ = WritesChaptersAtEnd(format, *file_);
    if (chapters_at_end_) {
      end_chapters_ = labels.chapters;
    } else if (!AddChapters(output_, labels.chapters, FrameDuration())) {
      return Fail("out of memory", 0, error);
    }
    AVDictionary* muxer_options = nullptr;
    // Fragments, each written as its frame is: a file cut short by a kill or
    // a full disk still plays up to there.
    if (format == VideoFormat::kMp4) av_dict_set(&muxer_options, "movflags", kMp4Fragments, 0);
    status = avformat_write_header(output_, &muxer_options);
    av_dict_free(&muxer_options);
    if (status < 0) return Fail("cannot write the header", status, error);
    muxing_ = true;

    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (frame_ == nullptr || packet_ == nullptr) return Fail("out of memory", 0, error);
    frame_->format = encoder_->pix_fmt;
    frame_->width = size.width;
    frame_->height = size.height;
    if (ConvertsColours(format)) {
      to_yuv_ = std::make_unique<YuvConverter>(MatrixForSize(size.width, size.height));
      encoding_thread_ = std::make_unique<EncodingThread>(
          [this](const AVFrame* converted) { return SendToEncoder(converted, &encoding_error_); });
    }
    format_ = format;
    return true;
  }

  bool Write(const Picture& frame, std::int64_t index, std::string* error) override {
    return ConvertsColours(format_) ? EncodeConverted(frame, index, error) : EncodeMkv(frame, index, error);
  }

  // H.264 and VP9 convert the screen's picture straight to their planes at
  // the frame's size.
  bool FitsPictures() const override { return ConvertsColours(format_); }

  // Half the frames of a show are the one before again: H.264 and VP9 send
  // the planes converted for that one again.
  bool WriteAgain(const Picture& frame, std::int64_t index, std::string* error) override {
    if (!ConvertsColours(format_) || converted_frame_ == nullptr) return Write(frame, index, error);
    return SendConverted(index, error);
  }

  void EndChapters(const std::vector<RecordedChapter>& chapters) override {
    if (chapters_at_end_) end_chapters_ = chapters;
  }

  bool Close(std::string* error) override {
    if (encoding_thread_ != nullptr ? !FinishOnThread(error) : !SendToEncoder(nullptr, error)) return false;
    if (!AddChapters(output_, end_chapters_, FrameDuration())) return Fail("out of memory", 0, error);
    muxing_ = false;
    int status = av_write_trailer(output_);
    if (status < 0) return Fail("cannot finish the file", status, error);
    avio_flush(output_->pb);
    if (output_->pb->error < 0) return Fail("cannot finish the file", output_->pb->error, error);
    Release();
    const bool completed = file_->Complete(error);
    file_.reset();
    return completed;
  }

  void Discard() override {
    encoding_thread_.reset();  // it writes to the file
    // The file goes first, so that what the muxer still writes as Release
    // finishes it reaches nothing (its writes fail on the closed file).
    if (file_ != nullptr) file_->Discard();
    Release();
    file_.reset();
  }

  bool Fail(const std::string& what, int status, std::string* error) {
    // A failed write says what the system said.
    if (file_ != nullptr && file_->write_errno() != 0) {
      *error = file_->WriteError(0);
      return false;
    }
    *error =
        "cannot record to " + Quoted(path_) + ": " + what + (status < 0 ? " (" + AvError(status) + ")" : "");
    return false;
  }

 private:
  // The converted frames' planes, each frame's written anew only in the rows whose
  // dots changed since the picture they hold. They stay until the end, as a
  // memory allocator made them on this thread and freed on that one would
  // keep ever more of them (at 3840x2880 a recording grew by 0.3 GB).
  struct HeldPlanes {
    AVBufferRef* buffer = nullptr;
    Picture picture;  // what they hold, when `holding`
    bool holding = false;
  };

  // H.264 and VP9: each frame's colours are converted here while the
  // encoder, on a thread of its own, takes the frames before, so the encoder
  // is kept waiting by neither.
  bool EncodeConverted(const Picture& frame, std::int64_t pts, std::string* error) {
    return Convert(frame, error) && SendConverted(pts, error);
  }

  // The planes converted last, as frame `pts`.
  bool SendConverted(std::int64_t pts, std::string* error) {
    AVFrame* planes = av_frame_clone(converted_frame_);  // shares the planes
    if (planes == nullptr) return FailBesideEncoder("out of memory", 0, error);
    planes->pts = pts;
    if (!encoding_thread_->Send(planes)) {
      *error = encoding_error_;
      return false;
    }
    return true;
  }

  // The screen's picture `frame` as planes of the frame's size, in planes
  // no frame sent refers to any more.
  bool Convert(const Picture& frame, std::string* error) {
    const int width = encoder_->width;
    const int height = encoder_->height;
    HeldPlanes* planes = FreePlanes(width, height);
    AVFrame* target = av_frame_alloc();
    AVBufferRef* reference = planes != nullptr ? av_buffer_ref(planes->buffer) : nullptr;
    if (target == nullptr || reference == nullptr) {
      av_frame_free(&target);
      av_buffer_unref(&reference);
      return FailBesideEncoder("out of memory", 0, error);
    }
    target->format = AV_PIX_FMT_YUV420P;
    target->width = width;
    target->height = height;
    target->buf[0] = reference;
    av_image_fill_arrays(target->data, target->linesize, reference->data, AV_PIX_FMT_YUV420P, width, height,
                         kPlaneAlign);
    to_yuv_->ConvertFitted(frame, FitFourByThree(width, height), width, height, PlanesOf(target),
                           planes->holding ? &planes->picture : nullptr);
    planes->picture = frame;
    planes->holding = true;
    av_frame_free(&converted_frame_);
    converted_frame_ = target;
    return true;
  }

  // Planes that only held_planes_ refers to: the encoder copies a frame's
  // planes as it takes the frame, and the encoder's thread lets go of them
  // then. New planes when all are in use; null when there is no memory.
  HeldPlanes* FreePlanes(int width, int height) {
    for (HeldPlanes& planes : held_planes_) {
      if (av_buffer_is_writable(planes.buffer)) return &planes;
    }
    AVBufferRef* buffer =
        av_buffer_alloc(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, width, height, kPlaneAlign));
    if (buffer == nullptr) return nullptr;
    held_planes_.push_back({buffer, {}, false});
    return &held_planes_.back();
  }

  static YuvPlanes PlanesOf(const AVFrame* frame) {
    return {frame->data[0], frame->linesize[0], frame->data[1], frame->data[2], frame->linesize[1]};
  }

  // A failure beside the encoder's thread ends that thread first: Fail looks
  // at the file, which the thread writes.
  bool FailBesideEncoder(const std::string& what, int status, std::string* error) {
    encoding_thread_->Stop();
    return Fail(what, status, error);
  }

  bool FinishOnThread(std::string* error) {
    if (encoding_thread_->Finish()) return true;
    *error = encoding_error_;
    return false;
  }

  // One frame to the encoder (null: the end), and the packets it gives out
  // written.
  bool SendToEncoder(const AVFrame* frame, std::string* error) {
    const int status = avcodec_send_frame(encoder_, frame);
    if (status < 0)
      return Fail(frame != nullptr ? "cannot encode a frame" : "cannot finish encoding", status, error);
    return Drain(error);
  }

  // FFV1 codes the picture where it is: the encoder is done with a frame
  // when avcodec_send_frame returns (it keeps no frame back), so the frame
  // lends it the picture's memory for that call rather than a copy.
  bool EncodeMkv(const Picture& frame, std::int64_t pts, std::string* error) {
    if (LendPicture(frame, frame_) < 0) return Fail("out of memory", 0, error);
    frame_->pts = pts;
    const bool sent = SendToEncoder(frame_, error);
    av_buffer_unref(&frame_->buf[0]);
    return sent;
  }

  // `frame`'s pixels as `target`'s one plane, in a buffer that never frees
  // them (they stay the caller's), until `target`'s buffer is unreferenced.
  // A frame that has no buffer would be copied by the libraries before use.
  static int LendPicture(const Picture& frame, AVFrame* target) {
    auto* pixels = reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(frame.pixels.data()));
    target->buf[0] = av_buffer_create(pixels, frame.pixels.size() * sizeof(std::uint32_t), LentMemory,
                                      nullptr, AV_BUFFER_FLAG_READONLY);
    if (target->buf[0] == nullptr) return AVERROR(ENOMEM);
    target->data[0] = pixels;
    target->linesize[0] = frame.width * 4;
    return 0;
  }

  static void LentMemory(void*, std::uint8_t*) {}

  bool Mux(AVPacket* packet, std::string* error) {
    av_packet_rescale_ts(packet, encoder_->time_base, stream_->time_base);
    packet->stream_index = stream_->index;
    const int status = av_interleaved_write_frame(output_, packet);
    if (status < 0) return Fail("cannot write a frame", status, error);
    return true;
  }

  bool Drain(std::string* error) {
    for (;;) {
      int status = avcodec_receive_packet(encoder_, packet_);
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) return Fail("cannot encode a frame", status, error);
      if (!Mux(packet_, error)) return false;
    }
  }

  void Release() {
    encoding_thread_.reset();
    to_yuv_.reset();
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    av_frame_free(&converted_frame_);
    for (HeldPlanes& planes : held_planes_) av_buffer_unref(&planes.buffer);
    held_planes_.clear();
    avcodec_free_context(&encoder_);
    if (output_ != nullptr) {
      // A muxer may hold packets until its trailer and free them only there
      // (GIF keeps each frame back to learn its delay): a recording that
      // failed is finished too, its bytes going nowhere.
      if (muxing_) av_write_trailer(output_);
      muxing_ = false;
      if (output_->pb != nullptr) {
        av_freep(&output_->pb->buffer);
        avio_context_free(&output_->pb);
      }
      avformat_free_context(output_);
      output_ = nullptr;
    }
  }

  std::string path_;
  VideoFormat format_ = VideoFormat::kMkv;
  std::unique_ptr<OutputFile> file_;  // the partial file until Close renames it
  AVFormatContext* output_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::unique_ptr<YuvConverter> to_yuv_;  // H.264's and VP9's colours
  bool muxing_ = false;                   // the header is written and the trailer is not
  AVFrame* converted_frame_ = nullptr;    // the planes of the last picture converted
  std::vector<HeldPlanes> held_planes_;   // H.264's and VP9's
  std::unique_ptr<EncodingThread> encoding_thread_;
  std::string encoding_error_;                 // why encoding_thread_ stopped
  bool chapters_at_end_ = false;               // WritesChaptersAtEnd
  std::vector<RecordedChapter> end_chapters_;  // written with the trailer
};

}  // namespace
}  // namespace platform

extern "C" __attribute__((visibility("default"))) platform::FrameSink* OpenVideoFileSinkInModule(
    const std::string& path, platform::VideoFormat format, platform::FrameSize size,
    const platform::RecordingLabels& labels, std::string* error) {
  // The libraries' own chatter (encoder statistics) is not ours to print.
  av_log_set_level(AV_LOG_ERROR);
  if (format == platform::VideoFormat::kGif) return platform::OpenGifFileSink(path, size, error).release();
  if (format == platform::VideoFormat::kWebp) return platform::OpenWebpFileSink(path, size, error).release();
  auto sink = std::make_unique<platform::VideoFileSink>();
  if (!sink->Open(path, format, size, labels, error)) {
    sink->Discard();
    return nullptr;
  }
  return sink.release();
}

// The entry point keeps the type the loader calls it by.
static_assert(std::is_same_v<decltype(&OpenVideoFileSinkInModule), platform::OpenVideoFileSinkEntry>);
