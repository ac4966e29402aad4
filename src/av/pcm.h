#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sound as the mixer takes it: 16-bit stereo at 44100 frames a second, interleaved.
namespace av {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

struct PcmClip
{
    std::vector<std::int16_t> samples;
    std::size_t Frames() const { return samples.size() / kChannels; }
    std::uint32_t DurationMs() const { return static_cast<std::uint32_t>(Frames() * 1000 / kSampleRate); }
};

// The first sound track of a file (wave, or a film's), decoded and converted; false with a
// reason when the file cannot be read or holds no sound.
bool DecodeAudioFile(const std::string& path, PcmClip& clip, std::string& error);
// Whether a file is a wave file with a sound track, from its header alone.
bool ProbeAudioFile(const std::string& path);
// Keeps FFmpeg from printing about damaged input.
void QuietDecoders();

// The longest a MIDI song plays (the game's marches last under twenty seconds); anything after
// is cut. A MIDI file is at most kMaxMidiFileBytes long.
inline constexpr std::uint32_t kMaxMidiMs = 5 * 60 * 1000;
inline constexpr std::size_t kMaxMidiFileBytes = 1 << 20;

// A standard MIDI file's playing time in milliseconds from its tempo map, uncut; false when the
// file is not one. Tracks, events and lengths are checked against the bytes present.
bool MidiDurationMs(const std::string& path, std::uint32_t& ms);
bool MidiDurationMs(const std::vector<std::uint8_t>& bytes, std::uint32_t& ms);

// A MIDI file rendered whole with the General MIDI sound font: the song, cut at kMaxMidiMs,
// and a second for the last notes to die away. The media engine streams songs instead
// (CMidiStream).
bool RenderMidiFile(const std::string& path, PcmClip& clip, std::string& error);
// The sound font used for MIDI; empty when none is installed.
std::string SoundFontPath();

// Writes a clip as a 16-bit PCM wave file.
bool WriteWaveFile(const std::string& path, const PcmClip& clip);

}  // namespace av
