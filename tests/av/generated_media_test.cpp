/*
 * Checks the films, sounds and tables of the built data folder under BRV_BIN_DIR by putting them
 * through the decoders and the media engine. Each test looks for a file or two first and skips
 * itself when they are absent, so a tree without generated media still passes. The tests share no
 * state and need no order; a table is read line by line or through ReadSoundTable, and the names
 * in it lead to files under SOUND.
 */
#include "av/film.h"
#include "av/media_engine.h"
#include "av/pcm.h"
#include "core/media/sound_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

// Saves a frame as a PPM picture for looking at (BRV_FRAMES=DIR).
void SaveFrame(const std::string& path, int w, int h, const std::vector<std::uint32_t>& px)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (std::uint32_t p : px) {
        // Pixels are 0xAARRGGBB and PPM wants red, green, blue: 0xFF102040 is written as the bytes
        // 10 20 40 in hex, and the alpha byte is dropped.
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        out.write(rgb, 3);
    }
}

// The films of the data folder play from first to last frame and carry their sound.
TEST(GeneratedMedia, FilmsPlayThrough)
{
    const fs::path folder = fs::path(BRV_BIN_DIR) / "VIDEO";
    // One film stands for the whole set. If it is there and another is missing, the test fails at
    // Open instead of skipping.
    if (!fs::exists(folder / "ENDDAY1.AVI"))
        GTEST_SKIP() << "films not generated";
    const char* frames = std::getenv("BRV_FRAMES");
    for (const char* name : {"TERRAIN.AVI", "ART.AVI", "RIFLES.AVI", "ENDDAY1.AVI", "ENDDAY2.AVI", "ENDDAY3.AVI", "MAKEBH.AVI"}) {
        av::CFilmReader film;
        std::string error;
        ASSERT_TRUE(film.Open((folder / name).string(), error)) << error;
        EXPECT_GE(film.FrameCount(), 48) << name;
        std::vector<std::uint32_t> px;
        for (int n = 0; n < film.FrameCount(); ++n) {
            ASSERT_TRUE(film.ReadFrame(n, px)) << name << " frame " << n;
            // A film of 48 frames saves frames 0, 24 and 47. The folder has to exist already,
            // because an ofstream creates no directories.
            if (frames && (n == 0 || n == film.FrameCount() / 2 || n == film.FrameCount() - 1))
                SaveFrame(std::string(frames) + "/" + name + "_" + std::to_string(n) + ".ppm", film.Width(), film.Height(), px);
        }
        av::PcmClip sound;
        ASSERT_TRUE(av::DecodeAudioFile((folder / name).string(), sound, error)) << error;
        // Sound and picture must last equally long within 200 ms: 48 frames at 12 a second ask for
        // 3800 to 4200 ms of sound.
        EXPECT_NEAR(double(sound.DurationMs()), film.FrameCount() * 1000.0 / film.FrameRate(), 200) << name;
    }
}

// Every sound the tables name is there and opens on its device.
TEST(GeneratedMedia, TablesNameSoundsThatOpen)
{
    const fs::path bin(BRV_BIN_DIR);
    if (!fs::exists(bin / "INFO" / "SNDLIST1.TXT") || !fs::exists(bin / "SOUND"))
        GTEST_SKIP() << "sounds not generated";
    av::CMediaEngine engine(av::CMediaEngine::Output::Silent);
    for (const char* table : {"SNDLIST1.TXT", "SNDVICT.TXT"}) {
        std::ifstream in(bin / "INFO" / table);
        int entries = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            const std::string name = line.substr(0, line.find(','));
            // The size test comes first because size() - 4 would wrap around for a shorter name.
            // The ending is compared with its case, so ".MID" would be opened as a wave.
            const bool midi = name.size() > 4 && name.substr(name.size() - 4) == ".mid";
            MediaDeviceId id = 0;
            EXPECT_EQ(engine.Open(midi ? kSequencer : kWaveAudio, (bin / "SOUND" / name).string(), id), 0u) << name;
            engine.Close(id);
            ++entries;
        }
        // A table that cannot be read yields no lines and so no failures above; this count keeps
        // such a run from passing.
        EXPECT_GT(entries, 3) << table;
    }
}

// The epilogue has a sound of its own for every line of every outcome, and nothing is refused.
TEST(GeneratedMedia, EpilogueTableCoversEveryLine)
{
    const fs::path bin(BRV_BIN_DIR);
    if (!fs::exists(bin / "INFO" / "SNDVICT.TXT"))
        GTEST_SKIP() << "sounds not generated";
    std::ifstream in(bin / "INFO" / "SNDVICT.TXT");
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const SoundTable table = ReadSoundTable(text);
    EXPECT_TRUE(table.faults.empty());
    ASSERT_EQ(table.entries.size(), 42u);  // two winners, seven lines, three variants
    std::set<std::string> names;
    for (const SoundEntry& e : table.entries) {
        EXPECT_EQ(e.type, SOUND_PREEMPT) << e.name;
        names.insert(e.name);
        av::PcmClip clip;
        std::string error;
        ASSERT_TRUE(av::DecodeAudioFile((bin / "SOUND" / e.name).string(), clip, error)) << e.name << ": " << error;
        EXPECT_GT(clip.DurationMs(), 1000u) << e.name;
        EXPECT_LT(clip.DurationMs(), 8000u) << e.name;
    }
    // The set drops repeats, so a sound named on two lines leaves fewer than 42.
    EXPECT_EQ(names.size(), 42u);
}

// The night's sound: long enough to hear the call through, never clipped.
TEST(GeneratedMedia, NightSoundIsAnUnclippedEveningCall)
{
    const fs::path path = fs::path(BRV_BIN_DIR) / "SOUND" / "night.wav";
    if (!fs::exists(path))
        GTEST_SKIP() << "sounds not generated";
    av::PcmClip clip;
    std::string error;
    ASSERT_TRUE(av::DecodeAudioFile(path.string(), clip, error)) << error;
    EXPECT_GE(clip.DurationMs(), 8000u);
    EXPECT_LE(clip.DurationMs(), 15000u);
    int peak = 0;
    for (std::int16_t v : clip.samples)
        peak = std::max(peak, std::abs(int(v)));
    // Full scale is 32767, so a clipped sample in either channel would fail here.
    EXPECT_LT(peak, 32000);
    EXPECT_GT(peak, 8000);  // audible, not silence
}

}  // namespace
