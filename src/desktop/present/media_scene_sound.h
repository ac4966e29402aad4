#pragma once

#include "core/media/jukebox.h"
#include "core/media/media_device.h"
#include "desktop/present/scene_sound.h"

#include <memory>

// The scenes' sounds on the game's media engine: a wave device for files, a jukebox on demand
// for the entries of a sound table. A missing file simply stays silent.
class CMediaSceneSound final : public ISceneSound, private IMediaNotifyTarget, public IJukeBoxOwner
{
public:
    CMediaSceneSound() = default;
    ~CMediaSceneSound() override;
    CMediaSceneSound(const CMediaSceneSound&) = delete;
    CMediaSceneSound& operator=(const CMediaSceneSound&) = delete;

    void PlayFile(const std::string& path, std::function<void()> done) override;
    void PlayTableEntry(const std::string& table, int entry, std::function<void()> done) override;
    void Stop() override;

private:
    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override;
    void OnJukeBoxDone(std::uint16_t index, CTJukeBox& jukebox) override;

    std::unique_ptr<CTWaveDevice> m_wave;
    std::function<void()> m_waveDone;
    std::unique_ptr<CTJukeBox> m_jukebox;
    std::string m_table;
    std::function<void()> m_entryDone;
};
