/*
 * Plays a film by showing the frame that is due by elapsed time, so slow decoding skips frames
 * instead of falling behind. Open loads picture and sound, PlayFromStart shows frame 0 and starts
 * the sound, clock and timer, and OnTick does the rest. Running out of frames or failing to read
 * one ends in Finish, which tells the owner.
 */
#include "desktop/present/film_player.h"

#include "desktop/app/sound_player.h"

#include <algorithm>
#include <vector>

CFilmPlayer::CFilmPlayer(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTick(); });
}

CFilmPlayer::~CFilmPlayer()
{
    Close();
}

bool CFilmPlayer::Open(const std::string& path, std::string& error)
{
    Close();
    if (!m_film.Open(path, error))
        return false;
    m_open = true;
    av::PcmClip sound;
    std::string soundError;
    // A film without a track plays silent.
    if (av::DecodeAudioFile(path, sound, soundError))
        m_sound = std::make_shared<av::PcmClip>(std::move(sound));
    return true;
}

bool CFilmPlayer::PlayFromStart()
{
    if (!m_open || m_film.FrameCount() <= 0 || !ShowFrame(0))
        return false;
    m_playing = true;
    if (SoundPlayer()) {
        SoundPlayer()->Engine().StopClip(m_soundHandle);
        m_soundHandle = m_sound ? SoundPlayer()->Engine().PlayClip(m_sound) : 0;
    }
    m_clock.start();
    // Twice a frame, so no frame is shown late by more than half its time.
    m_timer.start(static_cast<int>(1000 / std::max(1.0, m_film.FrameRate()) / 2));
    return true;
}

void CFilmPlayer::Stop()
{
    m_playing = false;
    m_timer.stop();
    if (m_soundHandle && SoundPlayer())
        SoundPlayer()->Engine().StopClip(m_soundHandle);
    m_soundHandle = 0;
}

void CFilmPlayer::Close()
{
    Stop();
    if (m_open)
        m_film.Close();
    m_open = false;
    m_sound.reset();
}

bool CFilmPlayer::ShowFrame(int n)
{
    std::vector<std::uint32_t> pixels;
    if (!m_film.ReadFrame(n, pixels))
        return false;
    m_frame = n;
    // The QImage only borrows the local pixel buffer, so copy() is needed to keep the picture
    // valid after the return.
    m_picture = QImage(reinterpret_cast<const uchar*>(pixels.data()), m_film.Width(), m_film.Height(),
                       QImage::Format_RGB32)
                    .copy();
    return true;
}

void CFilmPlayer::OnTick()
{
    if (!m_playing)
        return;
    // At 15 frames a second, 500 ms gives 7.5, so frame 7 is due.
    const int due = static_cast<int>(m_clock.elapsed() * m_film.FrameRate() / 1000);
    if (due >= m_film.FrameCount()) {
        Finish();
        return;
    }
    if (due == m_frame)
        return;
    if (!ShowFrame(due)) {
        Finish();
        return;
    }
    if (m_onFrame)
        m_onFrame();
}

void CFilmPlayer::Finish()
{
    // The timer stops before the callback, so the owner can start the film again from it. The
    // sound handle is kept, so a later Stop can still end sound that outlasts the picture.
    m_playing = false;
    m_timer.stop();
    if (m_onEnd)
        m_onEnd();
}
