#include "desktop/present/title_wnd.h"

#include "desktop/app/window_helpers.h"

#include <QPainter>

CTitleWnd::CTitleWnd(const std::string& picturePath)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture.LoadFile(picturePath);
    if (m_picture.IsLoaded())
        setFixedSize(m_picture.GetSize());
    else
        setFixedSize(320, 240);
    CenterOnScreen(this);
}

void CTitleWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.IsLoaded())
        painter.drawImage(0, 0, m_picture.Image());
    else
        painter.fillRect(rect(), Qt::black);
}
