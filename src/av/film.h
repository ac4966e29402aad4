#pragma once

#include "av/pcm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace av {

// A film's pictures, decoded one frame at a time into 0xFFRRGGBB rows, top row first.
class CFilmReader
{
public:
    CFilmReader();
    ~CFilmReader();
    CFilmReader(const CFilmReader&) = delete;
    CFilmReader& operator=(const CFilmReader&) = delete;

    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const;

    int Width() const;
    int Height() const;
    // Frames a second and the number of frames.
    double FrameRate() const;
    int FrameCount() const;
    // Frame n (from 0); going on from the last frame is cheap, going back decodes from the start.
    bool ReadFrame(int n, std::vector<std::uint32_t>& pixels);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Writes a film: motion-JPEG pictures and 16-bit sound in an AVI container.
class CFilmWriter
{
public:
    CFilmWriter();
    ~CFilmWriter();
    CFilmWriter(const CFilmWriter&) = delete;
    CFilmWriter& operator=(const CFilmWriter&) = delete;

    // sound may be empty: a film without a sound track.
    bool Open(const std::string& path, int width, int height, int framesPerSecond, const PcmClip& sound,
              std::string& error);
    bool AddFrame(const std::uint32_t* pixels);
    bool Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace av
