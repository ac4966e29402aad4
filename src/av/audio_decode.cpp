/*
 * Turns a sound file into 16-bit samples at the engine's own rate and channel count, and writes
 * such samples back as a wave file. Decoding runs as a chain: the demuxer gives packets, the
 * decoder turns them into frames, and the resampler appends converted samples to the clip. At the
 * end of the file the decoder must be emptied before the resampler, since each still holds sound
 * the next stage needs. A quick probe that reads only the header serves callers who just need to
 * know whether a file is a wave file.
 */
#include "av/pcm.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>
#include <fstream>
#include <memory>

namespace av {

void QuietDecoders()
{
    // Damaged files are reported through our own results, not on the terminal.
    av_log_set_level(AV_LOG_FATAL);
}
namespace {

// FFmpeg's free functions take the address of a pointer so that they can null it. These deleters
// pass the address of their own parameter, which leaves unique_ptr's stored pointer out of it.
struct FormatCloser
{
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFreer
{
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FrameFreer
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Decoded sound beyond this is refused rather than allocated (ten minutes).
constexpr std::size_t kMaxFrames = static_cast<std::size_t>(kSampleRate) * 600;

std::unique_ptr<AVFormatContext, FormatCloser> OpenInput(const std::string& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    // Ownership starts only here: a failing avformat_open_input has already freed the context and
    // left raw null. From here on an early return closes the file.
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    return format;
}

}  // namespace

bool ProbeAudioFile(const std::string& path)
{
    // A wave device plays wave files: reading the header with the wave reader is enough to know
    // one. Probing every format and decoding the first packets instead cost the jukebox about
    // 10 ms a file at start-up, two thirds of the game's start-up.
    AVFormatContext* raw = nullptr;
    // Naming the demuxer skips format detection, so a file of another kind fails here even if
    // DecodeAudioFile could read it. Success does not promise that the samples decode.
    if (avformat_open_input(&raw, path.c_str(), av_find_input_format("wav"), nullptr) < 0)
        return false;
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    return format && av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
}

// Each refusal sets error and leaves clip empty. Packets the decoder rejects are skipped, so a
// damaged file gives whatever sound could be decoded, and one with a good header but no decodable
// packet succeeds with an empty clip.
bool DecodeAudioFile(const std::string& path, PcmClip& clip, std::string& error)
{
    clip.samples.clear();
    auto format = OpenInput(path);
    if (!format) {
        error = "cannot read " + path;
        return false;
    }
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        error = "no sound in " + path;
        return false;
    }
    std::unique_ptr<AVCodecContext, CodecFreer> ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(ctx.get(), codec, nullptr) < 0) {
        error = "cannot decode the sound of " + path;
        return false;
    }
    // The converter below is set up from these two values, so a stream that still lacks them after
    // the decoder has opened is refused first.
    if (ctx->ch_layout.nb_channels <= 0 || ctx->sample_rate <= 0) {
        error = "no sound format in " + path;
        return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* rawSwr = nullptr;
    if (swr_alloc_set_opts2(&rawSwr, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &ctx->ch_layout, ctx->sample_fmt,
                            ctx->sample_rate, 0, nullptr) < 0) {
        error = "cannot convert the sound of " + path;
        return false;
    }
    std::unique_ptr<SwrContext, SwrFreer> swr(rawSwr);
    if (swr_init(swr.get()) < 0) {
        error = "cannot convert the sound of " + path;
        return false;
    }
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());

    bool tooLong = false;
    // Appends one decoded frame to the clip; a null frame asks the resampler for the samples it
    // still holds back. The clip grows by the resampler's upper bound and is then cut to what came
    // out: with a bound of 1200 frames and 1150 delivered, the last 50 are dropped again. A failed
    // conversion adds nothing.
    auto convert = [&](const AVFrame* in) {
        const int outMax = swr_get_out_samples(swr.get(), in ? in->nb_samples : 0);
        if (outMax <= 0)
            return;
        // Checked against the upper bound and before the resize, so an overlong sound stops before
        // its memory is taken.
        if (clip.Frames() + static_cast<std::size_t>(outMax) > kMaxFrames) {
            tooLong = true;
            return;
        }
        const std::size_t old = clip.samples.size();
        clip.samples.resize(old + static_cast<std::size_t>(outMax) * kChannels);
        auto* out = reinterpret_cast<std::uint8_t*>(clip.samples.data() + old);
        const int got = swr_convert(swr.get(), &out, outMax, in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                                    in ? in->nb_samples : 0);
        clip.samples.resize(old + static_cast<std::size_t>(got > 0 ? got : 0) * kChannels);
    };
    auto drain = [&] {
        // One packet may hold several frames, so this reads until the decoder asks for more input,
        // ends or fails.
        while (!tooLong && avcodec_receive_frame(ctx.get(), frame.get()) == 0) {
            convert(frame.get());
            av_frame_unref(frame.get());
        }
    };
    while (!tooLong && av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(ctx.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    // A null packet marks the end of input and makes the decoder release the frames it has kept.
    avcodec_send_packet(ctx.get(), nullptr);
    drain();
    if (!tooLong)
        convert(nullptr);
    if (tooLong) {
        clip.samples.clear();
        error = "the sound of " + path + " is too long";
        return false;
    }
    return true;
}

bool WriteWaveFile(const std::string& path, const PcmClip& clip)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](std::uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        out.write(b, 2);
    };
    const auto bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36. With 8 bytes of samples the field holds 44 and
    // the file is 52 bytes long.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(kChannels);
    u32(kSampleRate);
    u32(kSampleRate * kChannels * 2);
    u16(kChannels * 2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t s : clip.samples)
        u16(static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace av
