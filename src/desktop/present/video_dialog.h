#pragma once

#include "desktop/present/film_player.h"
#include "core/toolkit/palette.h"
#include "desktop/gfx/masked_bitmap.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <string>

// The film presentation: a frame picture with a still in its video area, where the film plays
// once from its first frame; a click on the film plays it again, a click on the close spot ends
// the dialog. The film's sound goes through the game's mixer.
class CVideoDialog final : public QDialog
{
public:
    static constexpr int kVideoFrame = 802;
    static constexpr int kCloseSpot = 803;

    explicit CVideoDialog(QWidget* parent = nullptr);
    ~CVideoDialog() override;

    // Bare file names: the still (pictures folder) and the film (videos folder).
    void SetPicture(const std::string& name) { m_pictureName = name; }
    void SetVideo(const std::string& name) { m_videoName = name; }

    bool IsVideoOpen() const { return m_player.IsOpen(); }
    bool IsPlaying() const { return m_player.IsPlaying(); }
    int CurrentFrame() const { return m_player.CurrentFrame(); }
    QRect VideoRect() const { return m_videoRect; }
    QRect CloseRect() const { return m_closeRect; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void StartVideo();
    void EndPlay();

    std::string m_pictureName;
    std::string m_videoName;
    CMaskedBitmap m_framePicture;
    CMaskedBitmap m_still;
    CPalette m_palette;
    CFilmPlayer m_player;
    bool m_started = false;
    QRect m_videoRect;
    QRect m_closeRect;
};
