#include "desktop/present/video_dialog.h"

#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/window_helpers.h"
#include "desktop/gfx/device_context.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The dialog's layout in dialog units (8-point font: 4 horizontal and 8 vertical units per
// average character of 6 x 13 pixels).
QRect FromDialogUnits(int x, int y, int w, int h)
{
    auto px = [](int v) { return v * 6 / 4; };
    auto py = [](int v) { return v * 13 / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}

}  // namespace

CVideoDialog::CVideoDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(FromDialogUnits(0, 0, 365, 295).size());
    m_videoRect = FromDialogUnits(103, 63, 159, 96);
    m_closeRect = FromDialogUnits(311, 244, 32, 35);
    m_player.SetOnFrame([this] { update(m_videoRect); });
    m_player.SetOnEnd([this] { EndPlay(); });
}

CVideoDialog::~CVideoDialog() = default;

void CVideoDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    CenterOnScreen(this);
    m_framePicture.LoadFile(DataFilePath(DATA_BITMAP, "vidbkgnd.bmp"), &m_palette);
    CPalette still;
    m_still.LoadFile(DataFilePath(DATA_BITMAP, m_pictureName), &still);
    QTimer::singleShot(0, this, [this] { StartVideo(); });
}

void CVideoDialog::StartVideo()
{
    if (!m_player.IsOpen()) {
        std::string error;
        if (!m_player.Open(DataFilePath(DATA_VIDEO, m_videoName), error)) {
            ErrorBox(LoadResString(1000), m_videoName);
            return;
        }
    }
    if (!m_player.PlayFromStart()) {
        ErrorBox(LoadResString(1001), m_videoName);
        QTimer::singleShot(0, this, [this] { EndPlay(); });
    }
    update();
}

// The film has ended (or could not play): the still shows again.
void CVideoDialog::EndPlay()
{
    update();
}

void CVideoDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 45, 30));
    CDeviceContext dc(&painter, size());
    if (m_framePicture.IsLoaded())
        m_framePicture.Draw(dc, &m_palette, 0, 0);
    if (m_player.IsPlaying() && !m_player.Picture().isNull())
        painter.drawImage(m_videoRect, m_player.Picture());
    else if (m_still.IsLoaded())
        m_still.Draw(dc, &m_palette, m_videoRect.left(), m_videoRect.top());
}

void CVideoDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (m_closeRect.contains(at)) {
        accept();
    } else if (m_videoRect.contains(at) && m_player.IsOpen()) {
        QTimer::singleShot(0, this, [this] { StartVideo(); });
    }
}
