/*
 * Reads and writes films through FFmpeg. The reader accepts only motion-JPEG in an AVI container;
 * it decodes forward to the wanted picture, scales it to the size found at opening and hands out
 * opaque 32-bit pixels. The writer takes pictures one by one, encodes them, and lays the matching
 * stretch of sound beside each. Both keep their FFmpeg state in an Impl that becomes the object's
 * own only near the end of Open, so a failure before that frees what was built. A written film
 * needs Finish, which empties the encoder and writes the trailer.
 */
#include "av/film.h"
#include "av/riff_layout.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace av {

namespace {
// Pictures larger than this are refused rather than allocated.
constexpr int kMaxSide = 4096;
}  // namespace

// The open film. next is the number of pictures decoded since the start or the last rewind, and
// ReadFrame compares it with the wanted number to choose between going on and starting over.
struct CFilmReader::Impl
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    int width = 0;
    int height = 0;
    double rate = 0;
    int count = 0;
    int next = 0;  // the frame the decoder gives next
    std::vector<std::uint8_t> scaled;  // the scaler's padded rows
    bool eof = false;

    // These calls all accept null, so an Impl abandoned halfway through Open can be destroyed too.
    ~Impl()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool Rewind()
    {
        if (av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
            avformat_seek_file(format, stream, INT64_MIN, 0, 0, 0) < 0)
            return false;
        // The flush drops pictures from the old position. It also ends the decoder's drained
        // state, without which it would take no more packets after the end of the film.
        avcodec_flush_buffers(codec);
        next = 0;
        eof = false;
        return true;
    }

    // The next decoded picture into frame.
    bool Decode()
    {
        // Asks the decoder first and feeds it only when it wants input. At the end of the file a
        // null packet starts the draining, and the loop goes on to collect the pictures still
        // held; once those are out the decoder reports its end and the result is false.
        for (;;) {
            const int r = avcodec_receive_frame(codec, frame);
            if (r == 0)
                return true;
            if (r != AVERROR(EAGAIN) || eof)
                return false;
            if (av_read_frame(format, packet) < 0) {
                eof = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }
};

// Defined here and not in the header because unique_ptr needs the complete Impl to destroy it.
CFilmReader::CFilmReader() = default;
CFilmReader::~CFilmReader() = default;

void CFilmReader::Close() { m.reset(); }
bool CFilmReader::IsOpen() const { return m != nullptr; }
int CFilmReader::Width() const { return m ? m->width : 0; }
int CFilmReader::Height() const { return m ? m->height : 0; }
double CFilmReader::FrameRate() const { return m ? m->rate : 0; }
int CFilmReader::FrameCount() const { return m ? m->count : 0; }

// Closes the film open before, so a failed Open leaves the reader closed. The container's layout
// is checked before FFmpeg opens the file, and the codec before a decoder is created.
bool CFilmReader::Open(const std::string& path, std::string& error)
{
    Close();
    QuietDecoders();
    auto impl = std::make_unique<Impl>();
    // The game's films are motion-JPEG AVIs; other containers and codecs never reach a decoder.
    if (const std::string fault = RiffLayoutFault(path, {"AVI "}); !fault.empty()) {
        error = "cannot read " + path + ": " + fault;
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "avi", 0);
    const int opened = avformat_open_input(&impl->format, path.c_str(), nullptr, &options);
    // FFmpeg leaves the entries it did not use in the dictionary, which stays the caller's to free
    // whether or not the opening succeeded.
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(impl->format, nullptr) < 0) {
        error = "cannot read " + path;
        return false;
    }
    const AVCodec* codec = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (impl->stream < 0 || !codec) {
        error = "no pictures in " + path;
        return false;
    }
    if (codec->id != AV_CODEC_ID_MJPEG) {
        error = "the pictures of " + path + " are in a form the game does not play";
        return false;
    }
    AVStream* st = impl->format->streams[impl->stream];
    impl->codec = avcodec_alloc_context3(codec);
    if (!impl->codec || avcodec_parameters_to_context(impl->codec, st->codecpar) < 0 ||
        avcodec_open2(impl->codec, codec, nullptr) < 0) {
        error = "cannot decode the pictures of " + path;
        return false;
    }
    impl->width = impl->codec->width;
    impl->height = impl->codec->height;
    // This size is fixed for the whole film: Width and Height report it, and ReadFrame scales each
    // picture to it.
    if (impl->width <= 0 || impl->height <= 0 || impl->width > kMaxSide || impl->height > kMaxSide) {
        error = "the pictures of " + path + " have no sensible size";
        return false;
    }
    AVRational fr = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    // A film that states no usable rate is taken to run at 15 pictures a second.
    impl->rate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 15.0;
    // The container's own count comes first, capped at 1048576. Otherwise the count follows from a
    // length: 4 seconds at 15 pictures a second give 60. If no length is known either, count stays
    // 0 and ReadFrame sets no upper limit, so the end shows only when decoding fails.
    if (st->nb_frames > 0)
        impl->count = static_cast<int>(std::min<std::int64_t>(st->nb_frames, 1 << 20));
    else if (st->duration > 0)
        impl->count = static_cast<int>(std::lround(av_q2d(st->time_base) * static_cast<double>(st->duration) * impl->rate));
    else if (impl->format->duration > 0)
        impl->count = static_cast<int>(std::lround(impl->format->duration / double(AV_TIME_BASE) * impl->rate));
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (!impl->frame || !impl->packet) {
        error = "out of memory";
        return false;
    }
    m = std::move(impl);
    return true;
}

// On false, pixels is left as it was. With next at 5, asking for 5 decodes one picture, asking for
// 7 decodes three and drops two, and asking for 4 again rewinds and decodes five, as the picture
// last given is not kept.
bool CFilmReader::ReadFrame(int n, std::vector<std::uint32_t>& pixels)
{
    if (!m || n < 0 || (m->count > 0 && n >= m->count))
        return false;
    if (n < m->next && !m->Rewind())
        return false;
    while (m->next <= n) {
        if (!m->Decode())
            return false;
        ++m->next;
        if (m->next <= n)
            av_frame_unref(m->frame);
    }
    // A picture may change its size inside the film; one beyond the limit is refused as well.
    if (m->frame->width <= 0 || m->frame->height <= 0 || m->frame->width > kMaxSide || m->frame->height > kMaxSide) {
        av_frame_unref(m->frame);
        return false;
    }
    // Reuses the scaler while the picture's size and format stay the same and replaces it when
    // they change. The output size is always the one from Open.
    m->sws = sws_getCachedContext(m->sws, m->frame->width, m->frame->height,
                                  static_cast<AVPixelFormat>(m->frame->format), m->width, m->height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m->sws) {
        av_frame_unref(m->frame);
        return false;
    }
    // The scaler's vector code writes whole blocks of pixels, past the end of a row whose width
    // is not a multiple of the block: it draws into rows padded to 64 bytes, with a spare row
    // below, and the picture is copied out of them.
    const int rowBytes = (m->width * 4 + 63) & ~63;
    m->scaled.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(m->height + 1), 0);
    std::uint8_t* dst[4] = {m->scaled.data(), nullptr, nullptr, nullptr};
    int stride[4] = {rowBytes, 0, 0, 0};
    sws_scale(m->sws, m->frame->data, m->frame->linesize, 0, m->frame->height, dst, stride);
    av_frame_unref(m->frame);
    pixels.resize(static_cast<std::size_t>(m->width) * static_cast<std::size_t>(m->height));
    for (int y = 0; y < m->height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m->width),
                    m->scaled.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes),
                    static_cast<std::size_t>(m->width) * 4);
    // Sets the alpha byte to full, so the pixels are opaque whatever the scaler put there.
    for (auto& p : pixels)
        p |= 0xFF000000u;
    return true;
}

// The film being written. soundWritten and pictures are the positions reached in the two tracks;
// packet is shared by both, which works because the muxer takes over its contents on each write
// and leaves it blank.
struct CFilmWriter::Impl
{
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    PcmClip sound;
    std::size_t soundWritten = 0;  // frames of sound
    int fps = 15;
    std::int64_t pictures = 0;
    bool headerWritten = false;

    ~Impl()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        // avformat_free_context does not close the file opened by avio_open, so that goes first.
        // No trailer is written here; only Finish does that.
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Writes out what the encoder has ready. Needing another picture and having been fully drained
    // both count as success.
    bool WriteVideoPackets()
    {
        for (;;) {
            const int r = avcodec_receive_packet(video, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            // The encoder counts in pictures, but the muxer may have chosen another time base for
            // the stream when the header was written, so times are converted for each packet.
            av_packet_rescale_ts(packet, video->time_base, videoStream->time_base);
            packet->stream_index = videoStream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }

    // Sound up to the given time, in chunks of a tenth of a second.
    bool WriteSoundUntil(std::size_t untilFrame)
    {
        if (!audioStream)
            return true;
        untilFrame = std::min(untilFrame, sound.Frames());
        while (soundWritten < untilFrame) {
            const std::size_t n = std::min<std::size_t>(kSampleRate / 10, untilFrame - soundWritten);
            if (av_new_packet(packet, static_cast<int>(n * kChannels * 2)) < 0)
                return false;
            std::memcpy(packet->data, sound.samples.data() + soundWritten * kChannels, n * kChannels * 2);
            packet->pts = packet->dts = static_cast<std::int64_t>(soundWritten);
            packet->duration = static_cast<std::int64_t>(n);
            av_packet_rescale_ts(packet, AVRational{1, kSampleRate}, audioStream->time_base);
            packet->stream_index = audioStream->index;
            soundWritten += n;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
        return true;
    }
};

CFilmWriter::CFilmWriter() = default;
CFilmWriter::~CFilmWriter() = default;

// The streams must be complete before the header is written, and the file must be open by then.
// sound is copied, so the caller need not keep it for the later AddFrame calls.
bool CFilmWriter::Open(const std::string& path, int width, int height, int framesPerSecond, const PcmClip& sound,
                       std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->fps = framesPerSecond;
    impl->sound = sound;
    if (avformat_alloc_output_context2(&impl->format, nullptr, "avi", path.c_str()) < 0 || !impl->format) {
        error = "no AVI writer";
        return false;
    }
    const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!mjpeg) {
        error = "no motion-JPEG encoder";
        return false;
    }
    impl->videoStream = avformat_new_stream(impl->format, nullptr);
    impl->video = avcodec_alloc_context3(mjpeg);
    impl->video->width = width;
    impl->video->height = height;
    impl->video->time_base = AVRational{1, framesPerSecond};
    impl->video->framerate = AVRational{framesPerSecond, 1};
    impl->video->pix_fmt = AV_PIX_FMT_YUVJ420P;
    // Asks for a constant quantizer of 3 instead of a target bit rate; FF_QP2LAMBDA converts it to
    // the unit global_quality uses.
    impl->video->flags |= AV_CODEC_FLAG_QSCALE;
    impl->video->global_quality = FF_QP2LAMBDA * 3;
    if (impl->format->oformat->flags & AVFMT_GLOBALHEADER)
        impl->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(impl->video, mjpeg, nullptr) < 0 ||
        avcodec_parameters_from_context(impl->videoStream->codecpar, impl->video) < 0) {
        error = "cannot start the picture encoder";
        return false;
    }
    impl->videoStream->time_base = impl->video->time_base;
    impl->videoStream->avg_frame_rate = impl->video->framerate;
    // Without samples audioStream stays null, and WriteSoundUntil then has nothing to do.
    if (!sound.samples.empty()) {
        impl->audioStream = avformat_new_stream(impl->format, nullptr);
        AVCodecParameters* par = impl->audioStream->codecpar;
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = AV_CODEC_ID_PCM_S16LE;
        par->sample_rate = kSampleRate;
        av_channel_layout_default(&par->ch_layout, kChannels);
        par->bits_per_coded_sample = 16;
        par->block_align = kChannels * 2;
        par->bit_rate = kSampleRate * kChannels * 16;
        impl->audioStream->time_base = AVRational{1, kSampleRate};
    }
    if (avio_open(&impl->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + path;
        return false;
    }
    if (avformat_write_header(impl->format, nullptr) < 0) {
        error = "cannot write the film header";
        return false;
    }
    impl->headerWritten = true;
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    impl->frame->format = impl->video->pix_fmt;
    impl->frame->width = width;
    impl->frame->height = height;
    if (av_frame_get_buffer(impl->frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    impl->sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, impl->video->pix_fmt, SWS_BICUBIC,
                               nullptr, nullptr, nullptr);
    m = std::move(impl);
    return m->sws != nullptr;
}

// pixels must hold width times height values, rows packed without gaps.
bool CFilmWriter::AddFrame(const std::uint32_t* pixels)
{
    if (!m)
        return false;
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before it is drawn over.
    if (av_frame_make_writable(m->frame) < 0)
        return false;
    const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(pixels)};
    const int stride[1] = {m->video->width * 4};
    sws_scale(m->sws, src, stride, 0, m->video->height, m->frame->data, m->frame->linesize);
    m->frame->pts = m->pictures++;
    // Sound is written up to the end of this picture. The target comes from the total count and
    // not from a step added each time, so rounding does not build up: at 15 a second, the third
    // picture asks for a fifth of a second of sound in all.
    if (!m->WriteSoundUntil(static_cast<std::size_t>(m->pictures * kSampleRate / m->fps)))
        return false;
    return avcodec_send_frame(m->video, m->frame) >= 0 && m->WriteVideoPackets();
}

bool CFilmWriter::Finish()
{
    if (!m)
        return false;
    // The null frame makes the encoder give up its last packets. The steps after it run even if an
    // earlier one failed, because ok stands on the right of each &&. Sound longer than the
    // pictures is written out in full.
    bool ok = avcodec_send_frame(m->video, nullptr) >= 0 && m->WriteVideoPackets();
    ok = m->WriteSoundUntil(m->sound.Frames()) && ok;
    ok = av_write_trailer(m->format) >= 0 && ok;
    m.reset();
    return ok;
}

}  // namespace av
