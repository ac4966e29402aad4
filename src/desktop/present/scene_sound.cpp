/*
 * Holds the current scene sound and falls back to a silent one, whose play calls drop their
 * callback without running it.
 */
#include "desktop/present/scene_sound.h"

namespace {

class CSilentSceneSound final : public ISceneSound
{
public:
    void PlayFile(const std::string&, std::function<void()>) override {}
    void PlayTableEntry(const std::string&, int, std::function<void()>) override {}
    void Stop() override {}
};

CSilentSceneSound g_silent;
// Not owned: whoever installs a service must uninstall it before destroying it.
ISceneSound* g_sound = nullptr;

}  // namespace

ISceneSound& SceneSound()
{
    return g_sound ? *g_sound : g_silent;
}

void SetSceneSound(ISceneSound* sound)
{
    g_sound = sound;
}
