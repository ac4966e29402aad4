#pragma once

#include "desktop/gfx/masked_bitmap.h"

#include <QWidget>
#include <string>

class CVideoWnd;

// The picture that stands while the game starts: a captionless window sized to its picture
// (320 x 240 without one) and centred on the desktop. Given a film (a path with ".AVI" in it,
// in any case) it plays the film instead, in a bordered video window at the top.
class CTitleWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kVideoId = 1001;
    static constexpr QSize kVideoSize{320, 240};

    explicit CTitleWnd(const std::string& path);

    const CMaskedBitmap& GetPicture() const { return m_picture; }
    const std::string& GetVideoName() const { return m_videoName; }
    // The film's window; null for a picture or a film that did not open.
    CVideoWnd* GetVideoWindow() const { return m_video; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CMaskedBitmap m_picture;
    std::string m_videoName;
    CVideoWnd* m_video = nullptr;
};
