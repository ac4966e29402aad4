// Sound files through the engine's decoder on any bytes: a clip of whole stereo frames, or a
// refusal with its reason.

#include "av/pcm.h"
#include "media_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av::QuietDecoders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CMemoryFile file(data, size);
    av::ProbeAudioFile(file.Path());
    av::PcmClip clip;
    std::string error;
    if (av::DecodeAudioFile(file.Path(), clip, error)) {
        if (clip.samples.size() % av::kChannels != 0)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
