// Sound files the decoder refuses before any decoding: rates no recording has (a rate of millions
// made the resampler work for many seconds on a 300-byte file), chunks that claim more than the
// file holds, and containers or codecs the game never plays.

#include "av/pcm.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Le(Bytes& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes Wave(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t samples)
{
    Bytes b{'R', 'I', 'F', 'F'};
    Le(b, static_cast<std::uint32_t>(36 + samples), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Le(b, 16, 4);
    Le(b, format, 2);
    Le(b, channels, 2);
    Le(b, rate, 4);
    Le(b, rate * channels * bits / 8, 4);
    Le(b, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Le(b, bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Le(b, static_cast<std::uint32_t>(samples), 4);
    for (std::size_t i = 0; i < samples; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 37));
    return b;
}

// A Sun audio file: a container FFmpeg reads, but no sound of the game comes in it.
Bytes SunAudio()
{
    Bytes b{'.', 's', 'n', 'd'};
    for (std::uint32_t v : {24u, 256u, 2u, 8000u, 1u})
        for (int i = 3; i >= 0; --i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    b.resize(24 + 256, 0x40);
    return b;
}

// A 45-byte wave file whose "fmt " chunk claims 1.7 GB: the demuxer allocated all of it (found
// by the fuzzer).
Bytes HugeFormatChunk()
{
    const char text[] = "RIFFPY(\0WAVEfmt \020file\001\0\021+Y\0\0\0\021+\0\0data*Rta*R/*";
    return Bytes(text, text + sizeof text - 1);
}

}  // namespace

TEST(SoundFileLimits, RefusesFilesOutsideWhatTheGamePlaysAndDecodesTheRest)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"a-law at 134 MHz (found by the fuzzer)", Wave(6, 2, 0x08005622, 8, 256), false},
        {"16-bit at 500 Hz", Wave(1, 1, 500, 16, 512), false},
        {"16-bit at 400 kHz", Wave(1, 2, 400000, 16, 512), false},
        {"IEEE doubles", Wave(3, 1, 22050, 64, 512), false},
        {"Sun audio container", SunAudio(), false},
        {"format chunk past the end of the file (found by the fuzzer)", HugeFormatChunk(), false},
        {"cut short in its data", [] {
             Bytes b = Wave(1, 1, 11025, 8, 300);
             b.erase(b.end() - 100, b.end());
             return b;
         }(), true},
        {"a-law at 22050 Hz", Wave(6, 2, 22050, 8, 256), true},
        {"8-bit mono at 11025 Hz", Wave(1, 1, 11025, 8, 300), true},
        {"16-bit stereo at 192 kHz", Wave(1, 2, 192000, 16, 800), true},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "sound.wav";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        av::PcmClip clip;
        std::string error;
        EXPECT_EQ(av::DecodeAudioFile(path, clip, error), c.decodes) << error;
        EXPECT_EQ(av::ProbeAudioFile(path), c.decodes);
        if (c.decodes)
            EXPECT_GT(clip.Frames(), 0u);
        else
            EXPECT_FALSE(error.empty());
    }
}
