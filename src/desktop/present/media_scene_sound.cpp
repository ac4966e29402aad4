/*
 * Plays scene sounds on two separate channels, a wave file and a sound table entry, each with its
 * own completion callback. The callback of a sound that is replaced, stopped or fails to start is
 * dropped without being called.
 */
#include "desktop/present/media_scene_sound.h"

CMediaSceneSound::~CMediaSceneSound()
{
    Stop();
    MediaEngine().Forget(this);
}

void CMediaSceneSound::PlayFile(const std::string& path, std::function<void()> done)
{
    m_waveDone = nullptr;
    if (m_wave) {
        m_wave->Stop();
        m_wave->Close();
    }
    // No probe of the file: a scene without its sound just stays quiet.
    m_wave = std::make_unique<CTWaveDevice>();
    if (!m_wave->SetFile(path, 0) || !m_wave->Play(this)) {
        m_wave.reset();
        return;
    }
    m_waveDone = std::move(done);
}

void CMediaSceneSound::PlayTableEntry(const std::string& table, int entry, std::function<void()> done)
{
    m_entryDone = nullptr;
    if (!m_jukebox || m_table != table) {
        m_jukebox = std::make_unique<CTJukeBox>(table, static_cast<IJukeBoxOwner*>(this), JB_ON_DEMAND);
        m_table = table;
    }
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_jukebox->GetCount())
        return;
    // Stored before Play, so an end reported during the call would still find it.
    m_entryDone = std::move(done);
    if (!m_jukebox->Play(entry))
        m_entryDone = nullptr;
}

void CMediaSceneSound::Stop()
{
    m_waveDone = nullptr;
    m_entryDone = nullptr;
    if (m_wave) {
        m_wave->Stop();
        m_wave->Close();
        m_wave.reset();
    }
    // Each scene reads its table afresh.
    if (m_jukebox) {
        m_jukebox->StopCurrent();
        m_jukebox.reset();
        m_table.clear();
    }
}

void CMediaSceneSound::OnMediaNotify(std::uint32_t code, MediaDeviceId id)
{
    // A late report carrying the id of a replaced device is ignored.
    if (!m_wave || id != m_wave->GetDeviceId() || code != MCI_NOTIFY_SUCCESSFUL)
        return;
    // Moved out first, because the callback may start another sound and set m_waveDone again.
    auto done = std::move(m_waveDone);
    m_waveDone = nullptr;
    if (done)
        done();
}

void CMediaSceneSound::OnJukeBoxDone(std::uint16_t, CTJukeBox&)
{
    auto done = std::move(m_entryDone);
    m_entryDone = nullptr;
    if (done)
        done();
}
