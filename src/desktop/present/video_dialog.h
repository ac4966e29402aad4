#pragma once

#include "core/media/video_device.h"
#include "core/toolkit/palette.h"
#include "desktop/gfx/masked_bitmap.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <string>

class CVideoFrame;

// The film presentation: a frame picture with a still in its video area, where the film plays
// once from its first frame; a click on the film plays it again, a click on the close spot ends
// the dialog. The film's sound goes through the game's mixer.
class CVideoDialog final : public QDialog, public IMediaNotifyTarget
{
public:
    static constexpr int kVideoFrame = 802;
    static constexpr int kCloseSpot = 803;

    explicit CVideoDialog(QWidget* parent = nullptr);
    ~CVideoDialog() override;

    // Bare file names: the still (pictures folder) and the film (videos folder).
    void SetPicture(const std::string& name) { m_pictureName = name; }
    void SetVideo(const std::string& name) { m_videoName = name; }
    const std::string& GetPicture() const { return m_pictureName; }
    const std::string& GetVideo() const { return m_videoName; }

    bool IsVideoOpen() const { return m_videoOpen; }
    bool IsPlaying() const { return m_player.GetMode() == MCI_MODE_PLAY; }
    int CurrentFrame() { return static_cast<int>(m_player.GetPosition()); }
    CAviPlayer& Player() { return m_player; }
    // Frame 802, shown while the film plays.
    CVideoFrame* VideoFrame() const { return m_videoFrame; }
    QRect VideoRect() const { return m_videoRect; }
    QRect CloseRect() const { return m_closeRect; }
    // The whole multiple the presentation is shown at: the largest at which it fits the screen.
    int Scale() const { return m_scale; }
    // The presentation's own size, before it is multiplied.
    static QSize BaseSize();
    // The key that shows the film over the whole screen (Escape comes back from there).
    static constexpr Qt::Key kFullScreenKey = Qt::Key_F11;
    bool IsFullScreen() const;

    void done(int result) override;
    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartVideo();
    void CloseVideo();

    std::string m_pictureName;
    std::string m_videoName;
    CMaskedBitmap m_framePicture;
    CMaskedBitmap m_still;
    CPalette m_palette;
    CAviPlayer m_player;
    bool m_videoOpen = false;
    bool m_started = false;
    CVideoFrame* m_videoFrame = nullptr;
    QRect m_videoRect;
    QRect m_closeRect;
    int m_scale = 1;
};
