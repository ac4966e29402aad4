// Writes the seed corpora of the media readers: sound files and films made with the engine's
// own writers, and cursors built byte by byte. media_seeds OUT_DIR writes OUT_DIR/wave_header/,
// OUT_DIR/film_header/ and OUT_DIR/cursor_reader/.

#include "av/film.h"
#include "av/pcm.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Makes small sound, film and cursor files. Tone supplies stereo samples to the engine's wave and
// film writers, while Wave and Cursor lay out their headers by hand with Le, which writes the low
// byte first. main creates the folders before anything is written and returns 1 as soon as one of
// the engine's writers reports failure.
void Le(Bytes& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Write(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

av::PcmClip Tone(int frames)
{
    av::PcmClip clip;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
        // Samples alternate between the two channels, the second being the first turned upside
        // down. With an amplitude of 8000 the negated value fits in 16 bits.
        clip.samples.push_back(v);
        clip.samples.push_back(static_cast<std::int16_t>(-v));
    }
    return clip;
}

// A wave file of any layout, written by hand: the engine's writer makes only its own.
Bytes Wave(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& samples)
{
    Bytes b{'R', 'I', 'F', 'F'};
    // The size leaves out the first eight bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's head make 36. With 300 samples of one byte it is 336 and the file has 344
    // bytes.
    Le(b, static_cast<std::uint32_t>(36 + samples.size()), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Le(b, 16, 4);
    Le(b, format, 2);
    Le(b, channels, 2);
    Le(b, rate, 4);
    // Bytes per second, multiplied before dividing: 22050 * 2 * 8 / 8 = 44100.
    Le(b, rate * channels * bits / 8, 4);
    Le(b, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Le(b, bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Le(b, static_cast<std::uint32_t>(samples.size()), 4);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// A .CUR file with one picture: 32-bit pixels or a 1-bit one, and its AND mask.
Bytes Cursor(int side, int bits, int hotX, int hotY)
{
    const int colours = bits == 1 ? 2 : 0;
    // Rows are rounded up to four bytes: 16 pixels of 1 bit need 2 and get 4, and 32 pixels of 32
    // bits take 128.
    const int xorRow = ((side * bits + 31) / 32) * 4;
    const int andRow = ((side + 31) / 32) * 4;
    // For the 16-pixel, 1-bit cursor this is 40 + 8 + (4 + 4) * 16 = 176.
    const int imageSize = 40 + colours * 4 + (xorRow + andRow) * side;
    Bytes b;
    Le(b, 0, 2);
    Le(b, 2, 2);
    Le(b, 1, 2);
    // The directory has one byte for each side, so a side must stay below 256 to be stored as
    // itself.
    b.push_back(static_cast<std::uint8_t>(side));
    b.push_back(static_cast<std::uint8_t>(side));
    b.push_back(static_cast<std::uint8_t>(colours));
    b.push_back(0);
    // In a cursor's directory entry the hot spot takes the two fields that an icon uses for planes
    // and bit depth.
    Le(b, static_cast<std::uint32_t>(hotX), 2);
    Le(b, static_cast<std::uint32_t>(hotY), 2);
    Le(b, static_cast<std::uint32_t>(imageSize), 4);
    // The picture follows the 6-byte directory head and its single 16-byte entry, hence offset 22.
    Le(b, 22, 4);
    Le(b, 40, 4);
    Le(b, static_cast<std::uint32_t>(side), 4);
    // The height counts the colour rows and the AND mask rows together, so it is twice the side.
    Le(b, static_cast<std::uint32_t>(side * 2), 4);
    Le(b, 1, 2);
    Le(b, static_cast<std::uint32_t>(bits), 2);
    Le(b, 0, 4);
    Le(b, static_cast<std::uint32_t>((xorRow + andRow) * side), 4);
    Le(b, 0, 4);
    Le(b, 0, 4);
    Le(b, static_cast<std::uint32_t>(colours), 4);
    Le(b, 0, 4);
    if (colours) {
        Le(b, 0x000000, 4);
        Le(b, 0xFFFFFF, 4);
    }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < xorRow; ++x)
            b.push_back(bits == 1 ? static_cast<std::uint8_t>(0x0F << (y % 4)) : static_cast<std::uint8_t>(x * 9 + y));
    // Only the top bit of each row's first byte is set, which marks the leftmost pixel in the
    // mask.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < andRow; ++x)
            b.push_back(x == 0 ? 0x80 : 0x00);
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: media_seeds OUT_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    for (const char* d : {"wave_header", "film_header", "cursor_reader"})
        fs::create_directories(out / d);

    if (!av::WriteWaveFile((out / "wave_header" / "stereo16.wav").string(), Tone(400)))
        return 1;
    Bytes eight;
    // 8-bit wave samples are unsigned around 128; these stay between 68 and 188.
    for (int i = 0; i < 300; ++i)
        eight.push_back(static_cast<std::uint8_t>(128 + 60 * std::sin(i * 0.2)));
    Write(out / "wave_header" / "mono8_11k.wav", Wave(1, 1, 11025, 8, eight));
    // Each of the 256 byte values occurs once, so a reader decodes every A-law code.
    Bytes alaw(256);
    for (std::size_t i = 0; i < alaw.size(); ++i)
        alaw[i] = static_cast<std::uint8_t>(i);
    Write(out / "wave_header" / "alaw_22k.wav", Wave(6, 2, 22050, 8, alaw));

    // Small films: with and without a sound track.
    for (const bool sound : {true, false}) {
        const fs::path path = out / "film_header" / (sound ? "with_sound.avi" : "silent.avi");
        av::CFilmWriter film;
        std::string error;
        if (!film.Open(path.string(), 16, 8, 4, sound ? Tone(44100 / 2) : av::PcmClip{}, error)) {
            std::cerr << "media_seeds: " << error << "\n";
            return 1;
        }
        // AddFrame gets only a pointer, so the buffer must match the 16 by 8 size given to Open.
        std::vector<std::uint32_t> pixels(16 * 8);
        for (int frame = 0; frame < 2; ++frame) {
            // In the second frame the sum can carry past 24 bits, as for pixel 127 (0xFFFEFA +
            // 0x400000). The OR still leaves the top byte at 0xFF.
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x020406 + frame * 0x400000);
            if (!film.AddFrame(pixels.data()))
                return 1;
        }
        if (!film.Finish())
            return 1;
    }

    Write(out / "cursor_reader" / "arrow32.cur", Cursor(32, 32, 1, 1));
    Write(out / "cursor_reader" / "cross16_1bit.cur", Cursor(16, 1, 8, 8));
    return 0;
}
