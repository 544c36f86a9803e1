// Decoding the sound of a video file with libavformat, libavcodec and libswresample. Runs on
// the thread that opens or reads the file (the loader, then the decoding worker).
#include "platform/AvAudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/SharedLibrary.h"

namespace platform {

namespace {
// The decoding libraries and the seventy libraries only they need are loaded with the first
// video file's sound, not at every start of the program. These pointers hide the libraries'
// own declarations inside this namespace, so the calls below read as the libraries'; they stay
// null when a library is missing.
decltype(&::avformat_open_input) avformat_open_input = nullptr;
decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
decltype(&::avformat_close_input) avformat_close_input = nullptr;
decltype(&::av_read_frame) av_read_frame = nullptr;
decltype(&::av_seek_frame) av_seek_frame = nullptr;
decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
decltype(&::avcodec_open2) avcodec_open2 = nullptr;
decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
decltype(&::avcodec_flush_buffers) avcodec_flush_buffers = nullptr;
decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
decltype(&::av_packet_unref) av_packet_unref = nullptr;
decltype(&::av_packet_free) av_packet_free = nullptr;
decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
decltype(&::av_rescale_q) av_rescale_q = nullptr;
decltype(&::av_strerror) av_strerror = nullptr;
decltype(&::av_rescale) av_rescale = nullptr;
decltype(&::av_log_set_level) av_log_set_level = nullptr;
decltype(&::av_frame_unref) av_frame_unref = nullptr;
decltype(&::av_frame_free) av_frame_free = nullptr;
decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
decltype(&::av_channel_layout_default) av_channel_layout_default = nullptr;
decltype(&::swr_init) swr_init = nullptr;
decltype(&::swr_get_out_samples) swr_get_out_samples = nullptr;
decltype(&::swr_free) swr_free = nullptr;
decltype(&::swr_convert) swr_convert = nullptr;
decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2 = nullptr;

// Once per process; false when a library or one of its functions is missing.
bool LoadAv() {
  // The static's initialiser runs once even when several threads arrive together, and its result
  // is kept, so a failed load is not tried again.
  static const bool loaded = [] {
    // The numbered names come first; the plain name is the fallback.
    const auto libraries = {OpenSharedLibrary({"libavformat.so.59", "libavformat.so"}),
                             OpenSharedLibrary({"libavcodec.so.59", "libavcodec.so"}),
                             OpenSharedLibrary({"libavutil.so.57", "libavutil.so"}),
                             OpenSharedLibrary({"libswresample.so.4", "libswresample.so"})};
    // The &= does not stop at the first failure, so some pointers may be set although the result
    // is false. Callers must go by the result and not by a single pointer.
    bool all = true;
    all &= Resolve(libraries, "avformat_open_input", avformat_open_input);
    all &= Resolve(libraries, "avformat_find_stream_info", avformat_find_stream_info);
    all &= Resolve(libraries, "avformat_close_input", avformat_close_input);
    all &= Resolve(libraries, "av_read_frame", av_read_frame);
    all &= Resolve(libraries, "av_seek_frame", av_seek_frame);
    all &= Resolve(libraries, "av_find_best_stream", av_find_best_stream);
    all &= Resolve(libraries, "avcodec_send_packet", avcodec_send_packet);
    all &= Resolve(libraries, "avcodec_receive_frame", avcodec_receive_frame);
    all &= Resolve(libraries, "avcodec_parameters_to_context", avcodec_parameters_to_context);
    all &= Resolve(libraries, "avcodec_open2", avcodec_open2);
    all &= Resolve(libraries, "avcodec_free_context", avcodec_free_context);
    all &= Resolve(libraries, "avcodec_flush_buffers", avcodec_flush_buffers);
    all &= Resolve(libraries, "avcodec_alloc_context3", avcodec_alloc_context3);
    all &= Resolve(libraries, "av_packet_unref", av_packet_unref);
    all &= Resolve(libraries, "av_packet_free", av_packet_free);
    all &= Resolve(libraries, "av_packet_alloc", av_packet_alloc);
    all &= Resolve(libraries, "av_rescale_q", av_rescale_q);
    all &= Resolve(libraries, "av_strerror", av_strerror);
    all &= Resolve(libraries, "av_rescale", av_rescale);
    all &= Resolve(libraries, "av_log_set_level", av_log_set_level);
    all &= Resolve(libraries, "av_frame_unref", av_frame_unref);
    all &= Resolve(libraries, "av_frame_free", av_frame_free);
    all &= Resolve(libraries, "av_frame_alloc", av_frame_alloc);
    all &= Resolve(libraries, "av_channel_layout_default", av_channel_layout_default);
    all &= Resolve(libraries, "swr_init", swr_init);
    all &= Resolve(libraries, "swr_get_out_samples", swr_get_out_samples);
    all &= Resolve(libraries, "swr_free", swr_free);
    all &= Resolve(libraries, "swr_convert", swr_convert);
    all &= Resolve(libraries, "swr_alloc_set_opts2", swr_alloc_set_opts2);
    return all;
  }();
  return loaded;
}
}  // namespace

// Everything one open file needs. It may only be created after LoadAv has succeeded, because its
// destructor calls through the loaded pointers.
struct AvAudioDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  // Sample rate of the sound itself; length, seekTarget and the frames in pending all count at
  // this rate.
  int rate = 0;
  int64_t length = -1;
  // Timestamp of the first sound in the stream's time base. Files need not start at 0, so it is
  // added when seeking and taken off when a frame's place is worked out.
  int64_t startPts = 0;
  std::vector<float> pending;  // converted stereo frames not yet read
  size_t pendingFrom = 0;      // in floats
  int64_t seekTarget = -1;     // the frame a seek asked for, until the first frame after it
  // Set when the file has no more packets and the decoder has been told to hand out what it still
  // holds.
  bool flushed = false;
  // Keeps read at the end until a seek clears it.
  bool ended = false;

  // These functions accept pointers that are still null, so an Impl left half built by a failed
  // Open is released the same way.
  ~Impl() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

namespace {
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}
}  // namespace

bool AvAudioDecoder::IsVideoFileName(const std::string& path) {
  static constexpr std::array<const char*, 11> kExtensions = {"MP4", "M4V", "MOV", "AVI", "MPG", "MPEG",
                                                              "FLV", "WMV", "MKV", "WEBM", "VOB"};
  // A dot in a folder name can be found here too, but the text after it then contains a slash and
  // matches no extension.
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  return std::any_of(kExtensions.begin(), kExtensions.end(), [&](const char* e) { return ext == e; });
}

bool AvAudioDecoder::Unreadable(const std::string& path, std::string& reason) {
  // Without the libraries nothing can be said about the file, so it is not called unreadable.
  if (!LoadAv()) return false;
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* format = nullptr;
  int rc = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
  // A failed avformat_open_input frees the context itself, so there is nothing to close on this
  // path.
  if (rc < 0) {
    reason = AvError(rc);
    return true;
  }
  // Stays false when the stream search fails, so that case also ends as unreadable, with the
  // library's message as the reason. A file with either pictures or sound is enough; reason is
  // left alone then.
  bool media = false;
  if ((rc = avformat_find_stream_info(format, nullptr)) >= 0) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVMediaType type = format->streams[i]->codecpar->codec_type;
      media = media || type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
    }
  }
  avformat_close_input(&format);
  if (rc < 0) reason = AvError(rc);
  else if (!media) reason = "the file holds neither pictures nor sound";
  return !media;
}

std::unique_ptr<AvAudioDecoder> AvAudioDecoder::Open(const std::string& path, std::string& error) {
  if (!LoadAv()) {
    error = "the sound decoding libraries cannot be loaded";
    return nullptr;
  }
  // Made before anything is opened, so every early return below releases what has been acquired so
  // far.
  auto d = std::make_unique<Impl>();
  av_log_set_level(AV_LOG_QUIET);
  int rc = avformat_open_input(&d->format, path.c_str(), nullptr, nullptr);
  if (rc < 0) {
    error = AvError(rc);
    return nullptr;
  }
  if ((rc = avformat_find_stream_info(d->format, nullptr)) < 0) {
    error = AvError(rc);
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  // Lets the library choose the audio stream and find its decoder in one call. A negative index
  // means that there is no such stream or nothing to decode it.
  d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (d->stream < 0 || !decoder) {
    error = "the file has no sound";
    return nullptr;
  }
  AVStream* st = d->format->streams[d->stream];
  d->codec = avcodec_alloc_context3(decoder);
  if (!d->codec || avcodec_parameters_to_context(d->codec, st->codecpar) < 0 ||
      (rc = avcodec_open2(d->codec, decoder, nullptr)) < 0) {
    error = "the sound cannot be decoded";
    return nullptr;
  }
  // Some files give only a channel count. The converter needs a real layout, so the usual one for
  // that count is taken, such as plain stereo for 2.
  if (d->codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&d->codec->ch_layout, std::max(1, d->codec->ch_layout.nb_channels));
  d->rate = d->codec->sample_rate;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  // Input and output rate are the same: this step only changes the sample format and mixes the
  // channels to interleaved stereo. The change to the output rate is left to AudioFileReader.
  if (d->rate <= 0 || swr_alloc_set_opts2(&d->swr, &stereo, AV_SAMPLE_FMT_FLT, d->rate, &d->codec->ch_layout,
                                          d->codec->sample_fmt, d->rate, 0, nullptr) < 0 ||
      swr_init(d->swr) < 0) {
    error = "the sound cannot be converted";
    return nullptr;
  }
  d->startPts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  // The stream's own duration is preferred: 180000 ticks of 1/90000 s at 48000 Hz are 96000
  // frames. Otherwise the container's duration in microseconds serves, where 2500000 gives 120000
  // frames. With neither the length stays -1.
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    d->length = av_rescale_q(st->duration, st->time_base, AVRational{1, d->rate});
  else if (d->format->duration > 0)
    d->length = av_rescale(d->format->duration, d->rate, AV_TIME_BASE);
  d->packet = av_packet_alloc();
  d->frame = av_frame_alloc();
  return std::unique_ptr<AvAudioDecoder>(new AvAudioDecoder(std::move(d)));
}

AvAudioDecoder::AvAudioDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AvAudioDecoder::~AvAudioDecoder() = default;

int AvAudioDecoder::rate() const { return impl_->rate; }
int64_t AvAudioDecoder::lengthFrames() const { return impl_->length; }

// Decodes one more frame into `pending`; false at the end of the sound.
bool AvAudioDecoder::DecodeMore() {
  Impl& d = *impl_;
  // Takes a finished frame first and feeds packets only when the decoder asks for them, since one
  // packet may give several frames or none.
  for (;;) {
    int rc = avcodec_receive_frame(d.codec, d.frame);
    if (rc == 0) break;
    // Only EAGAIN means that more input is needed. The end and any decoding error both end the
    // sound.
    if (rc == AVERROR_EOF || (rc != AVERROR(EAGAIN))) return false;
    if (d.flushed) return false;
    rc = av_read_frame(d.format, d.packet);
    if (rc < 0) {
      // An empty packet starts the draining of frames the decoder has held back. The loop then
      // goes on receiving them until it reports the end, and flushed keeps it from reading the
      // file again.
      avcodec_send_packet(d.codec, nullptr);
      d.flushed = true;
      continue;
    }
    // Packets of pictures and other streams are skipped, but their data has to be released all the
    // same.
    if (d.packet->stream_index == d.stream) avcodec_send_packet(d.codec, d.packet);
    av_packet_unref(d.packet);
  }
  // This is an upper bound, so pending is made large enough first and cut to the frames really
  // converted afterwards. It may end up empty, and read then simply decodes again.
  const int room = swr_get_out_samples(d.swr, d.frame->nb_samples);
  d.pending.resize(size_t(std::max(room, 0)) * 2);
  uint8_t* out = reinterpret_cast<uint8_t*>(d.pending.data());
  const int got = swr_convert(d.swr, &out, room, const_cast<const uint8_t**>(d.frame->extended_data), d.frame->nb_samples);
  d.pending.resize(size_t(std::max(got, 0)) * 2);
  d.pendingFrom = 0;
  if (d.seekTarget >= 0) {
    // The first frame after a seek lies at or before the target: drop up to it.
    const int64_t pts = d.frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
      const AVRational tb = d.format->streams[d.stream]->time_base;
      // The frame's place counted from the start of the sound, in the same frames as seekTarget.
      const int64_t at = av_rescale_q(pts - d.startPts, tb, AVRational{1, d.rate});
      const int64_t count = int64_t(d.pending.size() / 2);
      const int64_t ahead = d.seekTarget - at;
      // With a target of 1000 and a frame of 1024 at 512, 488 frames are dropped and pendingFrom
      // becomes 976 floats. A frame that starts after the target gives a negative distance and is
      // played whole.
      d.pendingFrom = size_t(std::clamp<int64_t>(ahead, 0, count)) * 2;
      // A target past this whole frame keeps dropping in the next one.
      if (ahead <= count) d.seekTarget = -1;
    } else {
      // Without a timestamp the distance to the target is unknown, so the sound starts with this
      // frame.
      d.seekTarget = -1;
    }
  }
  av_frame_unref(d.frame);
  return true;
}

int AvAudioDecoder::read(float* stereo, int frames) {
  Impl& d = *impl_;
  int written = 0;
  while (written < frames && !d.ended) {
    if (d.pendingFrom >= d.pending.size()) {
      if (!DecodeMore()) {
        d.ended = true;
        break;
      }
      continue;
    }
    // Counted in floats. Both sides of the minimum are even, so a left and right pair is never
    // split between two reads.
    const size_t take = std::min(size_t(frames - written) * 2, d.pending.size() - d.pendingFrom);
    std::memcpy(stereo + size_t(written) * 2, d.pending.data() + d.pendingFrom, take * sizeof(float));
    d.pendingFrom += take;
    written += int(take / 2);
  }
  return written;
}

bool AvAudioDecoder::seek(int64_t frame) {
  Impl& d = *impl_;
  const AVRational tb = d.format->streams[d.stream]->time_base;
  // From frames to stream ticks: frame 48000 at 48000 Hz with a time base of 1/90000 and a
  // startPts of 1000 is tick 91000. Frames before 0 count as 0.
  const int64_t ts = d.startPts + av_rescale_q(std::max<int64_t>(frame, 0), AVRational{1, d.rate}, tb);
  // Seeking backward lands at or before the wanted place, and DecodeMore drops the surplus. On
  // failure the pending frames and flags stay as they were.
  if (av_seek_frame(d.format, d.stream, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Clears the decoder's held frames and also takes it out of draining; otherwise it would accept
  // no packets after the end had been reached.
  avcodec_flush_buffers(d.codec);
  // Starts the converter afresh, so nothing it held from the old place is heard at the new one.
  swr_init(d.swr);
  d.pending.clear();
  d.pendingFrom = 0;
  // Set only after the old frames are gone, so the next decoded frame is the first one measured
  // against it.
  d.seekTarget = std::max<int64_t>(frame, 0);
  d.flushed = false;
  d.ended = false;
  return true;
}

}  // namespace platform
