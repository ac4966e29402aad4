#include "desktop/present/video_dialog.h"

#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/sound_player.h"
#include "desktop/app/window_helpers.h"
#include "desktop/gfx/device_context.h"

#include <QMouseEvent>
#include <QPainter>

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
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTick(); });
}

CVideoDialog::~CVideoDialog()
{
    if (m_soundHandle && SoundPlayer())
        SoundPlayer()->Engine().StopClip(m_soundHandle);
    if (m_videoOpen) {
        m_film.Close();
        m_videoOpen = false;
    }
}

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
    if (!m_videoOpen) {
        std::string error;
        if (!m_film.Open(DataFilePath(DATA_VIDEO, m_videoName), error)) {
            ErrorBox(LoadResString(1000), m_videoName);
            return;
        }
        m_videoOpen = true;
        av::PcmClip sound;
        if (av::DecodeAudioFile(DataFilePath(DATA_VIDEO, m_videoName), sound, error))
            m_sound = std::make_shared<av::PcmClip>(std::move(sound));
    }
    if (!PlayFromStart()) {
        ErrorBox(LoadResString(1001), m_videoName);
        QTimer::singleShot(0, this, [this] { EndPlay(); });
    }
    update();
}

bool CVideoDialog::PlayFromStart()
{
    std::vector<std::uint32_t> pixels;
    if (m_film.FrameCount() <= 0 || !m_film.ReadFrame(0, pixels))
        return false;
    m_picture = QImage(reinterpret_cast<const uchar*>(pixels.data()), m_film.Width(), m_film.Height(),
                       QImage::Format_RGB32)
                    .copy();
    m_frame = 0;
    m_playing = true;
    if (SoundPlayer()) {
        SoundPlayer()->Engine().StopClip(m_soundHandle);
        m_soundHandle = m_sound ? SoundPlayer()->Engine().PlayClip(m_sound) : 0;
    }
    m_clock.start();
    m_timer.start(static_cast<int>(1000 / std::max(1.0, m_film.FrameRate()) / 2));
    return true;
}

void CVideoDialog::OnTick()
{
    if (!m_playing)
        return;
    const int due = static_cast<int>(m_clock.elapsed() * m_film.FrameRate() / 1000);
    if (due >= m_film.FrameCount()) {
        EndPlay();
        return;
    }
    if (due == m_frame)
        return;
    std::vector<std::uint32_t> pixels;
    if (!m_film.ReadFrame(due, pixels)) {
        EndPlay();
        return;
    }
    m_frame = due;
    m_picture = QImage(reinterpret_cast<const uchar*>(pixels.data()), m_film.Width(), m_film.Height(),
                       QImage::Format_RGB32)
                    .copy();
    update(m_videoRect);
}

// The film has ended (or could not play): the still shows again.
void CVideoDialog::EndPlay()
{
    m_playing = false;
    m_timer.stop();
    update();
}

void CVideoDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 45, 30));
    CDeviceContext dc(&painter, size());
    if (m_framePicture.IsLoaded())
        m_framePicture.Draw(dc, &m_palette, 0, 0);
    if (m_playing && !m_picture.isNull())
        painter.drawImage(m_videoRect, m_picture);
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
    } else if (m_videoRect.contains(at) && m_videoOpen) {
        QTimer::singleShot(0, this, [this] { StartVideo(); });
    }
}
