// What starting a song costs the thread that asks for it: Open and Play of a MIDI file on the
// media engine with a sound device (SDL's silent driver), then Stop and Close. The song is
// rendered on the engine's own thread, so a song that claims to last for years costs the
// caller no more than a short march.

#include "av/media_engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

const int kDummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0);

std::string WriteSong(const char* name, const std::vector<std::uint8_t>& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

void StartSong(benchmark::State& state, const std::vector<std::uint8_t>& bytes)
{
    (void)kDummyAudio;
    const std::string path = WriteSong("song.mid", bytes);
    av::CMediaEngine engine(av::CMediaEngine::Output::Device);
    if (!engine.HasDevice()) {
        state.SkipWithError("no audio driver");
        return;
    }
    for (auto _ : state) {
        MediaDeviceId id = 0;
        if (engine.Open(kSequencer, path, id) != 0 || engine.Play(id, nullptr) != 0) {
            state.SkipWithError("the song does not play");
            break;
        }
        engine.Stop(id);
        engine.Close(id);
        engine.Pump();
    }
    std::filesystem::remove(path);
}

// One quarter note.
void BM_StartShortSong(benchmark::State& state)
{
    StartSong(state, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 13,
                      0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
}

// 36 bytes whose tempo map lasts for years.
void BM_StartEndlessSong(benchmark::State& state)
{
    StartSong(state, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x00, 0x01, 'M', 'T', 'r', 'k', 0, 0, 0, 14,
                      0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00});
}

}  // namespace

BENCHMARK(BM_StartShortSong)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartEndlessSong)->Unit(benchmark::kMicrosecond);
