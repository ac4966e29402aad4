#pragma once

#include "av/film.h"
#include "av/pcm.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

// Plays a film of the videos folder: its frames decoded in time with the clock, its sound
// through the game's mixer. The owner paints Picture() when told a new frame is due and learns
// when the film has ended.
class CFilmPlayer final : public QObject
{
public:
    explicit CFilmPlayer(QObject* parent = nullptr);
    ~CFilmPlayer() override;

    // A new frame is ready / the film ran out or could not be read further.
    void SetOnFrame(std::function<void()> f) { m_onFrame = std::move(f); }
    void SetOnEnd(std::function<void()> f) { m_onEnd = std::move(f); }

    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_open; }
    // Starts again from the first frame; false when not even that frame can be read.
    bool PlayFromStart();
    // Ends the play without a word to the owner.
    void Stop();
    void Close();

    bool IsPlaying() const { return m_playing; }
    int CurrentFrame() const { return m_frame; }
    const QImage& Picture() const { return m_picture; }

private:
    void OnTick();
    bool ShowFrame(int n);
    void Finish();

    av::CFilmReader m_film;
    std::shared_ptr<av::PcmClip> m_sound;
    std::uint32_t m_soundHandle = 0;
    bool m_open = false;
    bool m_playing = false;
    int m_frame = 0;
    QImage m_picture;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::function<void()> m_onFrame;
    std::function<void()> m_onEnd;
};
