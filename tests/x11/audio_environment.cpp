// Tests never reach for the machine's speakers: SDL's silent driver keeps the real timing.
// (The test properties cannot carry a second variable through test discovery.)

#include <cstdlib>

namespace {
const int kDummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0);
}
