#include "desktop/present/video_dialog.h"

#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/window_helpers.h"
#include "desktop/gfx/device_context.h"
#include "desktop/present/video_wnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QPainter>
#include <QTimer>

namespace {

// The dialog's layout in dialog units (8-point font: 4 horizontal and 8 vertical units per
// average character of 6 x 13 pixels).
QRect FromDialogUnits(int x, int y, int w, int h)
{
    // Integer division drops the fraction: the 365 x 295 units of the dialog become 547 x 479
    // pixels (from 547.5 and 479.375).
    auto px = [](int v) { return v * 6 / 4; };
    auto py = [](int v) { return v * 13 / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}

}  // namespace

QSize CVideoDialog::BaseSize()
{
    return FromDialogUnits(0, 0, 365, 295).size();
}

CVideoDialog::CVideoDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The whole presentation, picture and film, at the largest whole multiple that fits the
    // screen, so that a film is more than a stamp on a large screen and stays sharp.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        m_scale = WholeMultipleThatFits(BaseSize(), screen->availableGeometry().size());
    setFixedSize(BaseSize() * m_scale);
    // The film's frame is one unit wider than its picture's, so that the films' own width fits.
    const auto scaled = [this](const QRect& r) { return QRect(r.topLeft() * m_scale, r.size() * m_scale); };
    m_videoRect = scaled(FromDialogUnits(103, 63, 160, 96));
    m_closeRect = scaled(FromDialogUnits(311, 244, 32, 35));
    setToolTip(QStringLiteral("F11 shows the film on the whole screen; Escape comes back."));
    m_videoFrame = new CVideoFrame(this);
    m_videoFrame->SetWholeMultiples(true);
    SetControlId(m_videoFrame, kVideoFrame);
    m_videoFrame->setGeometry(m_videoRect);
    m_videoFrame->hide();
}

CVideoDialog::~CVideoDialog()
{
    // Needed when the dialog is destroyed without done(); the child frame still exists here, as
    // QWidget deletes its children later.
    CloseVideo();
}

void CVideoDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    CenterOnScreen(this);
    m_framePicture.LoadFile(DataFilePath(DATA_BITMAP, "vidbkgnd.bmp"), &m_palette);
    // The still's own palette is dropped: paintEvent passes the frame picture's palette for both.
    CPalette still;
    m_still.LoadFile(DataFilePath(DATA_BITMAP, m_pictureName), &still);
    QTimer::singleShot(0, this, [this] { StartVideo(); });
}

void CVideoDialog::StartVideo()
{
    if (!m_videoOpen) {
        if (!m_player.OpenFile(DataFilePath(DATA_VIDEO, m_videoName), m_videoFrame)) {
            ErrorBox(LoadResString(1000), m_videoName);
            return;
        }
        // An error here is reported but does not stop the play.
        if (const std::uint32_t error = m_player.Realize(true)) {
            std::string text;
            m_player.GetErrorText(error, text);
            ErrorBox("%s", text);
        }
        m_videoOpen = true;
    }
    if (!m_player.PlayFromStart(this)) {
        ErrorBox(LoadResString(1001), m_videoName);
        // Queued, so that it runs after the show() below and hides the frame again.
        QTimer::singleShot(0, this, [this] { OnMediaNotify(0, 0); });
    }
    m_videoFrame->show();
}

// The film has ended (or could not play): the still shows again. What an earlier play reports
// while a replay runs leaves the replay in view.
void CVideoDialog::OnMediaNotify(std::uint32_t, MediaDeviceId)
{
    if (!IsPlaying())
        m_videoFrame->hide();
}

void CVideoDialog::CloseVideo()
{
    if (m_videoOpen)
        m_player.Close();
    m_videoOpen = false;
}

void CVideoDialog::done(int result)
{
    CloseVideo();
    m_videoFrame->hide();
    QDialog::done(result);
}

void CVideoDialog::paintEvent(QPaintEvent*)
{
    // Drawn at its own size, then shown at the dialog's multiple, pixel for pixel.
    QImage base(BaseSize(), QImage::Format_RGB32);
    base.fill(QColor(60, 45, 30));
    {
        QPainter basePainter(&base);
        CDeviceContext dc(&basePainter, base.size());
        if (m_framePicture.IsLoaded())
            m_framePicture.Draw(dc, &m_palette, 0, 0);
        if (m_still.IsLoaded())
            m_still.Draw(dc, &m_palette, m_videoRect.left() / m_scale, m_videoRect.top() / m_scale);
    }
    QPainter painter(this);
    painter.drawImage(rect(), base);
    // The key that shows the film large, under the frame's own words.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(13 * m_scale);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(QColor(200, 178, 128));
    painter.drawText(QRect(0, 364 * m_scale, width(), 20 * m_scale), Qt::AlignCenter,
                     QStringLiteral("F11: the film on the whole screen, Escape to come back"));
}

bool CVideoDialog::IsFullScreen() const
{
    const CFilmScreen* screen = m_videoFrame->Screen();
    return screen && screen->FullScreen();
}

void CVideoDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == kFullScreenKey && m_videoOpen) {
        if (CFilmScreen* screen = m_videoFrame->Screen()) {
            screen->SetFullScreen(!screen->FullScreen());
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void CVideoDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (m_closeRect.contains(at)) {
        accept();
    } else if (m_videoRect.contains(at) && m_videoOpen) {
        m_player.StepBack();
        QTimer::singleShot(0, this, [this] { StartVideo(); });
    }
}
