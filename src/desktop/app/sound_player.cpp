/*
 * Sets up sound and film playback and plays battle sounds on request. The constructor puts its two
 * engines in the global media and video slots and registers itself as the battle-sounds door; the
 * destructor undoes this. Queued wakes and a timer pump both engines on this object's thread.
 * Until CreateJukeBox has run, the battle calls do nothing.
 */
#include "desktop/app/sound_player.h"

#include "core/game/app_options.h"
#include "core/toolkit/random.h"

#include <QMetaObject>
#include <QString>

namespace {
CSoundPlayer* g_player = nullptr;
}

CSoundPlayer* SoundPlayer() { return g_player; }

CSoundPlayer::CSoundPlayer() : m_engine(std::make_unique<av::CMediaEngine>(av::CMediaEngine::Output::Device))
{
    m_previousEngine = SetMediaEngine(m_engine.get());
    // The mixer thread wakes the pump when a sound ends; the timer also serves the silent engine,
    // whose sounds end by the clock.
    m_engine->SetWake([this] { QMetaObject::invokeMethod(this, [this] { m_engine->Pump(); }, Qt::QueuedConnection); });
    // Films show their frames on the same beat. A completion is handed out by a queued call, so
    // it arrives before anything posted after the command that caused it.
    m_films = std::make_unique<av::CVideoEngine>(m_engine.get());
    m_previousFilms = SetVideoEngine(m_films.get());
    m_films->SetWake([this] { QMetaObject::invokeMethod(this, [this] { m_films->Pump(); }, Qt::QueuedConnection); });
    connect(&m_pump, &QTimer::timeout, this, [this] {
        m_engine->Pump();
        m_films->Pump();
    });
    // A beat every 20 ms, so both engines move on even when no wake arrives.
    m_pump.start(20);
    g_player = this;
    host::SetBattleSounds(this);
}

CSoundPlayer::~CSoundPlayer()
{
    // The ways in are closed first, so no battle call or SoundPlayer() user reaches an object
    // being torn down. The film engine was built on the media engine, so it goes while m_engine
    // still lives, and each previous engine is back in its slot before ours is destroyed.
    host::SetBattleSounds(nullptr);
    g_player = nullptr;
    m_pump.stop();
    m_jukebox.reset();
    m_films->SetWake({});
    SetVideoEngine(m_previousFilms);
    m_films.reset();
    m_engine->SetWake({});
    SetMediaEngine(m_previousEngine);
}

void CSoundPlayer::CreateJukeBox(const std::string& tablePath)
{
    m_jukebox = std::make_unique<CTJukeBox>(tablePath, nullptr, JB_AMBIENT);
    m_jukebox->SetTimerParams(220, 40);
    m_jukebox->SetRandomRange(0, 5);
}

void CSoundPlayer::PlayCombatSound()
{
    if (!m_jukebox)
        return;
    if (!m_jukebox->IsEnabled() && g_app.Sound)
        m_jukebox->Enable(true);
    // Combat sounds are drawn from entry 6 up, past the range 0 to 5 given to SetRandomRange.
    if (m_jukebox->IsEnabled())
        m_jukebox->Play(RandomRange(PresentationRandom(), 6, static_cast<int>(m_jukebox->GetCount()) - 1));
}

void CSoundPlayer::PlayAlert(const std::string& sound)
{
    if (!m_jukebox || !g_app.Sound || sound.empty())
        return;
    // Names match without regard to case and the first match wins; an unknown name plays nothing.
    for (std::size_t i = 0; i < m_jukebox->GetCount(); ++i) {
        if (QString::fromStdString(m_jukebox->GetEntry(i).name).compare(QString::fromStdString(sound),
                                                                         Qt::CaseInsensitive) == 0) {
            if (!m_jukebox->IsEnabled())
                m_jukebox->Enable(true);
            m_jukebox->Play(static_cast<int>(i));
            return;
        }
    }
}

void CSoundPlayer::EnableBattleAmbience(bool active)
{
    if (!m_jukebox)
        return;
    if (active) {
        if (!m_jukebox->IsEnabled() && g_app.Sound)
            m_jukebox->Enable(true);
        if (m_jukebox->IsEnabled())
            m_jukebox->Start();
    } else if (m_jukebox->IsEnabled()) {
        m_jukebox->Enable(false);
        m_jukebox->StopCurrent();
    }
}

void CSoundPlayer::Silence()
{
    if (m_jukebox && m_jukebox->IsEnabled()) {
        m_jukebox->Enable(false);
        m_jukebox->StopCurrent();
    }
}
