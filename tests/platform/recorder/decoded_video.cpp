/*
 * Turns a recorded file back into plain 0xRRGGBB pictures with times in seconds, so that tests can
 * compare them dot for dot. A path ending in .webp goes to libwebp's animation decoder; other
 * paths go through FFmpeg, where packets of one video stream are read, decoded and converted to
 * RGB. Both ways clear the top byte of each pixel, as equality of pictures covers the whole word.
 * The WebP way also spreads each picture over the VGA frames that begin while it stands.
 */
#include "tests/platform/recorder/decoded_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <webp/demux.h>

#include <cstring>
#include <fstream>

#include "platform/pc/vga_timing.h"
#include "tests/support/read_file.h"

namespace platform::testing {
namespace {

// Owns the FFmpeg objects of one decode, so that an early return frees whatever was made so far.
// The members start null because these free functions accept null.
struct Reader {
  AVFormatContext* input = nullptr;
  AVCodecContext* decoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* to_rgb = nullptr;
  ~Reader() {
    sws_freeContext(to_rgb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
  }
};

// The millisecond VGA frame `index` begins at, to the nearest.
std::int64_t VgaFrameMilliseconds(std::int64_t index) {
  // Adding half a millisecond before the integer division rounds to the nearest: 14,600,000 ns
  // becomes 15,100,000 and gives 15.
  return (vga_timing::FrameStart(index) + 500'000) / 1'000'000;
}

// An animated WebP, through libwebp's own decoder (FFmpeg's decodes no
// animation): each of its pictures as the VGA frames that begin while it
// stands, each at its millisecond, so that it reads as a video of the
// VGA's frames.
DecodedVideo DecodeWebp(const std::string& path, std::string* error) {
  const std::string bytes = testing_support::ReadFile(path);
  // Only points into `bytes`, which must therefore outlive the decoder.
  const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_BGRA;  // 0xAARRGGBB words
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  WebPAnimInfo info;
  if (decoder == nullptr || !WebPAnimDecoderGetInfo(decoder, &info)) {
    WebPAnimDecoderDelete(decoder);
    *error = "cannot decode " + path;
    return {};
  }
  DecodedVideo video;
  video.codec = "webp";
  std::int64_t vga_frame = 0;
  int before = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* canvas = nullptr;
    int ends = 0;  // the picture's end, in milliseconds
    if (!WebPAnimDecoderGetNext(decoder, &canvas, &ends)) {
      *error = "cannot decode a picture of " + path;
      break;
    }
    // `ends` counts from the start of the animation, so pictures ending at 50 and 120 stood for 50
    // and 70 ms.
    video.picture_milliseconds.push_back(ends - before);
    before = ends;
    Picture picture;
    picture.Resize(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
    // The canvas belongs to the decoder, which reuses it for the next picture, so the dots are
    // copied out.
    std::memcpy(picture.pixels.data(), canvas, picture.pixels.size() * 4);
    for (auto& pixel : picture.pixels) pixel &= 0xffffff;
    // `vga_frame` runs on from picture to picture, so no VGA frame is given twice. With frames
    // beginning at 0, 14 and 29, a picture ending at 29 gets the first two; the third falls to the
    // next picture.
    for (; VgaFrameMilliseconds(vga_frame) < ends; ++vga_frame) {
      video.frames.push_back(picture);
      video.seconds.push_back(static_cast<double>(VgaFrameMilliseconds(vga_frame)) / 1000);
    }
  }
  WebPAnimDecoderDelete(decoder);
  return video;
}

}  // namespace

DecodedVideo DecodeVideo(const std::string& path, std::string* error) {
  if (path.ends_with(".webp")) return DecodeWebp(path, error);
  DecodedVideo video;
  Reader r;
  if (avformat_open_input(&r.input, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(r.input, nullptr) < 0) {
    *error = "cannot open " + path;
    return {};
  }
  const int index = av_find_best_stream(r.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    *error = "no video stream in " + path;
    return {};
  }
  AVStream* stream = r.input->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  r.decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(r.decoder, stream->codecpar);
  if (avcodec_open2(r.decoder, codec, nullptr) < 0) {
    *error = "cannot decode " + path;
    return {};
  }
  video.codec = codec->name;
  video.primaries = stream->codecpar->color_primaries;
  video.transfer = stream->codecpar->color_trc;
  video.matrix = stream->codecpar->color_space;
  // An unknown rate is 0/0; skipping it leaves the 0 that means none.
  if (stream->avg_frame_rate.num > 0) video.frame_rate = av_q2d(stream->avg_frame_rate);
  r.frame = av_frame_alloc();
  r.packet = av_packet_alloc();

  // One packet may yield no frame or several, so this drains the decoder until it wants more input
  // or has ended.
  auto take_frames = [&]() {
    while (avcodec_receive_frame(r.decoder, r.frame) == 0) {
      Picture picture;
      picture.Resize(r.frame->width, r.frame->height);
      // Reuses the converter while size and format stay the same, and otherwise replaces it.
      r.to_rgb = sws_getCachedContext(
          r.to_rgb, r.frame->width, r.frame->height, static_cast<AVPixelFormat>(r.frame->format),
          r.frame->width, r.frame->height, AV_PIX_FMT_0RGB32, SWS_POINT, nullptr, nullptr, nullptr);
      // YUV frames need the matrix and range they are tagged with, or the colours would shift. The
      // output is full range, and 1 << 16 is 1.0 in fixed point, leaving contrast and saturation
      // alone.
      if (r.frame->colorspace != AVCOL_SPC_RGB && r.frame->colorspace != AVCOL_SPC_UNSPECIFIED) {
        const int* coefficients = sws_getCoefficients(r.frame->colorspace);
        sws_setColorspaceDetails(r.to_rgb, coefficients, r.frame->color_range == AVCOL_RANGE_JPEG,
                                 coefficients, 1, 0, 1 << 16, 1 << 16);
      }
      std::uint8_t* planes[] = {reinterpret_cast<std::uint8_t*>(picture.pixels.data())};
      const int strides[] = {picture.width * 4};
      sws_scale(r.to_rgb, r.frame->data, r.frame->linesize, 0, r.frame->height, planes, strides);
      for (auto& pixel : picture.pixels) pixel &= 0xffffff;
      video.frames.push_back(std::move(picture));
      video.seconds.push_back(r.frame->best_effort_timestamp * av_q2d(stream->time_base));
    }
  };
  while (av_read_frame(r.input, r.packet) >= 0) {
    if (r.packet->stream_index == index) avcodec_send_packet(r.decoder, r.packet);
    av_packet_unref(r.packet);
    take_frames();
  }
  // A null packet marks the end of input, making the decoder release frames it still holds back;
  // without it the last ones could be missing.
  avcodec_send_packet(r.decoder, nullptr);
  take_frames();
  return video;
}

}  // namespace platform::testing
