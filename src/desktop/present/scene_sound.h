#pragma once

#include <functional>
#include <string>

// The sounds of the presentation scenes: the drum under the addresses and the credits, the
// night's sound and the epilogue's spoken lines. The sound engine installs itself here; until
// it does, the scenes run silently.
class ISceneSound
{
public:
    virtual ~ISceneSound() = default;
    // Plays a wave file from its full path; done runs when it ends by itself (not when stopped).
    virtual void PlayFile(const std::string& path, std::function<void()> done) = 0;
    // Plays entry `entry` of a sound table (full path of the table); done as above.
    virtual void PlayTableEntry(const std::string& table, int entry, std::function<void()> done) = 0;
    // Stops whatever this service plays; no done follows.
    virtual void Stop() = 0;
};

ISceneSound& SceneSound();
// Null puts the silent one back.
void SetSceneSound(ISceneSound* sound);
