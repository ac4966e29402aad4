#pragma once

#include "av/media_engine.h"
#include "av/video_engine.h"
#include "core/host/battle_sounds.h"
#include "core/media/jukebox.h"

#include <QObject>
#include <QTimer>

#include <memory>

// The game's sound and films: the media engine (speakers when there are any, silent otherwise)
// and the film device that plays through it, both pumped on this thread, and the main jukebox
// of battle sounds that the battle drives through the battle-sounds door.
class CSoundPlayer final : public QObject, public host::IBattleSounds
{
public:
    CSoundPlayer();
    ~CSoundPlayer() override;

    // Creates the battle jukebox from its sound table (in the texts folder) and installs both.
    void CreateJukeBox(const std::string& tablePath);
    CTJukeBox* JukeBox() const { return m_jukebox.get(); }
    av::CMediaEngine& Engine() { return *m_engine; }
    av::CVideoEngine& Films() { return *m_films; }

    void PlayCombatSound() override;
    void EnableBattleAmbience(bool active) override;
    // The battle table's entry of that name, when battle sounds are on; an alert sound waits
    // its turn as its entry says.
    void PlayAlert(const std::string& sound) override;
    // The "Battle Sounds" option went off.
    void Silence();

private:
    std::unique_ptr<av::CMediaEngine> m_engine;
    IMediaEngine* m_previousEngine = nullptr;
    std::unique_ptr<av::CVideoEngine> m_films;
    IVideoEngine* m_previousFilms = nullptr;
    std::unique_ptr<CTJukeBox> m_jukebox;
    QTimer m_pump;
};

// The sound player of the running game, null before start-up and after exit.
CSoundPlayer* SoundPlayer();
