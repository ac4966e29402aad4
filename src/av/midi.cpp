#include "av/pcm.h"

#include <fluidsynth.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace av {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class CReader
{
public:
    CReader(const std::uint8_t* p, std::size_t n) : m_p(p), m_n(n) {}
    bool Left(std::size_t k) const { return m_n - m_i >= k; }
    bool Done() const { return m_i >= m_n; }
    std::uint32_t Be(int bytes)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | m_p[m_i++];
        return v;
    }
    std::uint8_t Byte() { return m_p[m_i++]; }
    bool Var(std::uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Left(1))
                return false;
            const std::uint8_t b = Byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    void Skip(std::size_t k) { m_i += k; }
    std::size_t Pos() const { return m_i; }

private:
    const std::uint8_t* m_p;
    std::size_t m_n;
    std::size_t m_i = 0;
};

}  // namespace

bool MidiDurationMs(const std::vector<std::uint8_t>& bytes, std::uint32_t& ms)
{
    CReader r(bytes.data(), bytes.size());
    if (!r.Left(14) || r.Be(4) != 0x4D546864 /* MThd */)
        return false;
    const std::uint32_t headerLength = r.Be(4);
    if (headerLength < 6 || !r.Left(headerLength))
        return false;
    r.Be(2);  // format
    const std::uint32_t tracks = r.Be(2);
    const std::uint32_t division = r.Be(2);
    r.Skip(headerLength - 6);
    if (division == 0 || (division & 0x8000) || tracks == 0)
        return false;

    std::map<std::uint64_t, std::uint32_t> tempos;  // tick -> microseconds per quarter
    std::uint64_t lastTick = 0;
    for (std::uint32_t t = 0; t < tracks; ++t) {
        if (!r.Left(8) || r.Be(4) != 0x4D54726B /* MTrk */)
            return false;
        const std::uint32_t length = r.Be(4);
        if (!r.Left(length))
            return false;
        const std::size_t end = r.Pos() + length;
        std::uint64_t tick = 0;
        std::uint8_t status = 0;
        while (r.Pos() < end) {
            std::uint32_t delta = 0;
            if (!r.Var(delta))
                return false;
            tick += delta;
            if (r.Pos() >= end)
                return false;
            std::uint8_t b = r.Byte();
            if (b == 0xFF || b == 0xF0 || b == 0xF7) {
                std::uint8_t type = 0;
                if (b == 0xFF) {
                    if (r.Pos() >= end)
                        return false;
                    type = r.Byte();
                }
                std::uint32_t len = 0;
                if (!r.Var(len) || end - r.Pos() < len)
                    return false;
                if (b == 0xFF && type == 0x51 && len == 3)
                    tempos[tick] = r.Be(3);
                else
                    r.Skip(len);
                if (b == 0xFF && type == 0x2F)
                    break;
                continue;
            }
            std::size_t dataBytes;
            if (b & 0x80) {
                status = b;
                dataBytes = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
            } else {
                if (!status)
                    return false;
                dataBytes = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 0 : 1;
            }
            if (end - r.Pos() < dataBytes)
                return false;
            r.Skip(dataBytes);
        }
        if (r.Pos() > end)
            return false;
        r.Skip(end - r.Pos());
        lastTick = std::max(lastTick, tick);
    }
    double us = 0;
    std::uint64_t at = 0;
    std::uint32_t tempo = 500000;
    for (const auto& [tick, value] : tempos) {
        if (tick >= lastTick)
            break;
        us += double(tick - at) * tempo / division;
        at = tick;
        tempo = value;
    }
    us += double(lastTick - at) * tempo / division;
    const double total = us / 1000.0;
    if (total > 3600.0 * 1000)
        return false;
    ms = static_cast<std::uint32_t>(total);
    return true;
}

bool MidiDurationMs(const std::string& path, std::uint32_t& ms)
{
    return MidiDurationMs(ReadBytes(path), ms);
}

std::string SoundFontPath()
{
    for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (std::filesystem::exists(p))
            return p;
    return {};
}

bool RenderMidiFile(const std::string& path, PcmClip& clip, std::string& error)
{
    clip.samples.clear();
    std::uint32_t ms = 0;
    if (!MidiDurationMs(path, ms)) {
        error = path + " is not a MIDI file";
        return false;
    }
    const std::string font = SoundFontPath();
    if (font.empty()) {
        error = "no General MIDI sound font is installed";
        return false;
    }
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    bool ok = synth && fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED;
    fluid_player_t* player = ok ? new_fluid_player(synth) : nullptr;
    ok = ok && player && fluid_player_add(player, path.c_str()) == FLUID_OK && fluid_player_play(player) == FLUID_OK;
    if (ok) {
        // The song plus a second for the last notes to die away.
        const std::size_t frames = static_cast<std::size_t>(ms + 1000) * kSampleRate / 1000;
        clip.samples.resize(frames * kChannels);
        constexpr int kBlock = 1024;
        for (std::size_t done = 0; done < frames; done += kBlock) {
            const int n = static_cast<int>(std::min<std::size_t>(kBlock, frames - done));
            std::int16_t* out = clip.samples.data() + done * kChannels;
            fluid_synth_write_s16(synth, n, out, 0, 2, out, 1, 2);
        }
    } else {
        error = "cannot render " + path;
    }
    if (player) {
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    if (synth)
        delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return ok;
}

}  // namespace av
