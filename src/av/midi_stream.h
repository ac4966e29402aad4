#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace av {

class CMidiRenderer;
class CMidiSynth;

// A MIDI song rendered while it plays. A renderer thread keeps about a second of sound ready
// ahead of the reader; the reader (the mixer) takes what is there and never waits.
class CMidiStream
{
public:
    ~CMidiStream();
    CMidiStream(const CMidiStream&) = delete;
    CMidiStream& operator=(const CMidiStream&) = delete;

    // The song's length in frames, as it will be played.
    std::size_t Frames() const { return m_frames; }
    // Copies up to frames rendered frames into out (interleaved stereo); fewer while the
    // renderer is behind, none at the end.
    std::size_t Read(std::int16_t* out, std::size_t frames);
    // Every frame has been read, or the song could not be rendered.
    bool Ended() const;
    bool Failed() const;
    // No more frames are wanted; the renderer lets the song go.
    void Cancel();

private:
    friend class CMidiRenderer;
    struct Shared;
    CMidiStream(std::shared_ptr<Shared> shared, std::shared_ptr<const std::vector<std::uint8_t>> file,
                std::size_t frames);

    std::shared_ptr<Shared> m_shared;
    const std::shared_ptr<const std::vector<std::uint8_t>> m_file;
    const std::size_t m_frames;
    // Guarded by the shared lock.
    std::vector<std::int16_t> m_ring;
    std::size_t m_written = 0;  // frames, from the song's start
    std::size_t m_read = 0;
    bool m_failed = false;
    bool m_cancelled = false;
    // The renderer thread's alone.
    std::unique_ptr<CMidiSynth> m_synth;
};

// The thread that renders every stream of one media engine.
class CMidiRenderer
{
public:
    CMidiRenderer();
    // Stops the thread; streams still playing end as failed.
    ~CMidiRenderer();
    CMidiRenderer(const CMidiRenderer&) = delete;
    CMidiRenderer& operator=(const CMidiRenderer&) = delete;

    // A stream of a MIDI file's bytes, frames long (cut or padded with silence to that).
    std::shared_ptr<CMidiStream> Start(std::shared_ptr<const std::vector<std::uint8_t>> file, std::size_t frames);

private:
    void Run();

    std::shared_ptr<CMidiStream::Shared> m_shared;
    std::thread m_thread;
};

}  // namespace av
