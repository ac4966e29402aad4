// Films through the film reader on any bytes: a refusal, or a film of a sensible size whose
// first frames decode into pictures of that size.

#include "av/film.h"
#include "av/pcm.h"
#include "media_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av::QuietDecoders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CMemoryFile file(data, size);
    av::CFilmReader film;
    std::string error;
    if (!film.Open(file.Path(), error))
        return 0;
    if (film.Width() <= 0 || film.Height() <= 0)
        std::abort();
    std::vector<std::uint32_t> pixels;
    const int frames = film.FrameCount() < 3 ? film.FrameCount() : 3;
    for (int n = 0; n < frames; ++n)
        if (film.ReadFrame(n, pixels) &&
            pixels.size() != static_cast<std::size_t>(film.Width()) * static_cast<std::size_t>(film.Height()))
            std::abort();
    // Going back decodes from the start.
    film.ReadFrame(0, pixels);
    return 0;
}
