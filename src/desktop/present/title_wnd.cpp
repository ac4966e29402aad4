/*
 * Chooses between picture and film by the path, sizes and centres the window, and then starts the
 * film if there is one. For a film no picture is loaded, so the window takes the default size and
 * paintEvent fills it with black behind the video.
 */
#include "desktop/present/title_wnd.h"

#include "desktop/app/window_helpers.h"
#include "desktop/present/video_wnd.h"

#include <QPainter>

#include <cctype>

namespace {

bool IsFilm(const std::string& path)
{
    std::string upper = path;
    // toupper is undefined for negative values, which a plain char can hold, hence the unsigned
    // cast.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find(".AVI") != std::string::npos;
}

}  // namespace

// Never kept on top of other windows: a message raised during start-up must show above it.
CTitleWnd::CTitleWnd(const std::string& path)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (IsFilm(path))
        m_videoName = path;
    else
        m_picture.LoadFile(path);
    if (m_picture.IsLoaded())
        setFixedSize(m_picture.GetSize());
    else
        setFixedSize(320, 240);
    CenterOnScreen(this);
    if (m_videoName.empty())
        return;
    auto* video = new CVideoWnd(m_videoName);
    const QRect place((width() - kVideoSize.width()) / 2, 0, kVideoSize.width(), kVideoSize.height());
    // If the film cannot be opened, the video window is deleted and m_video stays null, leaving
    // the plain black window.
    if (!video->Create(this, place, kVideoId)) {
        delete video;
        return;
    }
    m_video = video;
    m_video->StartPlay();
}

void CTitleWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.IsLoaded())
        painter.drawImage(0, 0, m_picture.Image());
    else
        painter.fillRect(rect(), Qt::black);
}
