/*
 * Fits film frames into Qt widgets and paints them for the media engine. The engine asks
 * CVideoFrame for a window and gets a handle around a new CFilmScreen child. Frames given to the
 * handle are copied into that screen, which repaints itself and, while one is open, the
 * full-screen window that reads the same frame. CVideoWnd opens a player on its file and keeps
 * stepping by answering a successful notification with another step.
 */
#include "desktop/present/video_wnd.h"

#include "desktop/app/window_helpers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

// The cross-multiplied proportions decide which side fills the area. A 320 x 240 film in 800 x 450
// compares 144000 with 192000, so the height is the limit: h = 450, w = 600, with 100 pixels free
// at left and right.
QRect FitFilm(const QSize& film, const QRect& area)
{
    if (film.isEmpty() || area.isEmpty())
        return QRect(area.topLeft(), QSize(0, 0));
    // 64-bit, so that the products below cannot overflow an int.
    const long long fw = film.width(), fh = film.height(), aw = area.width(), ah = area.height();
    int w, h;
    if (fw * ah >= fh * aw) {
        w = area.width();
        h = static_cast<int>((fh * aw * 2 + fw) / (fw * 2));  // rounded
    } else {
        h = area.height();
        w = static_cast<int>((fw * ah * 2 + fh) / (fh * 2));
    }
    return QRect(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
}

// Each division rounds down and the smaller result wins: 320 x 240 in 1920 x 1080 gives 6 and 4,
// so 4. The result is 1 even when the size does not fit, so a caller that cares must check that
// itself.
int WholeMultipleThatFits(const QSize& size, const QSize& available)
{
    if (size.isEmpty() || available.isEmpty())
        return 1;
    return std::max(1, std::min(available.width() / size.width(), available.height() / size.height()));
}

QRect FitFilmWhole(const QSize& film, const QRect& area)
{
    // A film larger than the area has to shrink, which no whole multiple can do.
    if (film.isEmpty() || area.isEmpty() || film.width() > area.width() || film.height() > area.height())
        return FitFilm(film, area);
    const QSize shown = film * WholeMultipleThatFits(film, area.size());
    return QRect(area.left() + (area.width() - shown.width()) / 2, area.top() + (area.height() - shown.height()) / 2,
                 shown.width(), shown.height());
}

namespace {

void PaintFitted(QWidget& widget, const QImage& frame, bool whole = false)
{
    QPainter painter(&widget);
    // The widgets painted here set WA_OpaquePaintEvent, so Qt clears nothing for them; this fill
    // makes the bars around the film and the blank before the first frame.
    painter.fillRect(widget.rect(), Qt::black);
    if (frame.isNull())
        return;
    const QRect at = whole ? FitFilmWhole(frame.size(), widget.rect()) : FitFilm(frame.size(), widget.rect());
    // A whole multiple is sharpest pixel for pixel; anything else is smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, at.width() % frame.width() != 0);
    painter.drawImage(at, frame);
}

// The engine owns the window it asked for; the widget may go first with its parent.
class CFilmScreenHandle final : public IVideoWindow
{
public:
    explicit CFilmScreenHandle(CFilmScreen* screen) : m_screen(screen) {}
    // The QPointer is null if the parent widget has already destroyed the screen, and deleting
    // null does nothing.
    ~CFilmScreenHandle() override { delete m_screen.data(); }

    void Show(bool shown) override
    {
        if (m_screen)
            m_screen->setVisible(shown);
    }
    void Present(const std::uint32_t* pixels, int width, int height) override
    {
        // This QImage only wraps the caller's pixels; the copy lets the frame outlive that buffer.
        if (m_screen)
            m_screen->SetFrame(
                QImage(reinterpret_cast<const uchar*>(pixels), width, height, QImage::Format_RGB32).copy());
    }
    void SetFullScreen(bool on) override
    {
        if (m_screen)
            m_screen->SetFullScreen(on);
    }

private:
    QPointer<CFilmScreen> m_screen;
};

}  // namespace

// The film over the whole screen.
class CFilmScreen::Full final : public QWidget
{
public:
    // A window of the film's own window, so that it is above it and not shut out by a modal
    // dialog the film plays in.
    explicit Full(const CFilmScreen& owner)
        : QWidget(owner.window(), Qt::Window | Qt::FramelessWindowHint), m_owner(owner)
    {
        // Closing deletes the window and so clears the owner's m_fullScreen, which lets
        // SetFullScreen open a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::BlankCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override { PaintFitted(*this, m_owner.Frame()); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent*) override { close(); }

private:
    const CFilmScreen& m_owner;
};

CFilmScreen::CFilmScreen(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks on a film belong to the window it plays in.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

CFilmScreen::~CFilmScreen()
{
    // The full-screen window is a child of the top-level window, not of this widget, and holds a
    // reference to it, so it must go first.
    delete m_fullScreen.data();
}

void CFilmScreen::SetFrame(QImage frame)
{
    m_frame = std::move(frame);
    update();
    if (m_fullScreen)
        m_fullScreen->update();
}

void CFilmScreen::SetFullScreen(bool on)
{
    if (!on) {
        delete m_fullScreen.data();
        return;
    }
    if (m_fullScreen)
        return;
    auto* full = new Full(*this);
    m_fullScreen = full;
    // Placed on the film's own screen first, so that it fills that one on a desktop with several.
    if (QScreen* screen = window() ? window()->screen() : nullptr)
        full->setGeometry(screen->geometry());
    full->showFullScreen();
    // Escape must reach it.
    full->activateWindow();
    full->setFocus();
}

void CFilmScreen::paintEvent(QPaintEvent*)
{
    PaintFitted(*this, m_frame, m_whole);
}

CVideoFrame::CVideoFrame(QWidget* parent) : QWidget(parent)
{
    // Clicks fall through to the parent, where CVideoDialog tests them against its film rectangle.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::unique_ptr<IVideoWindow> CVideoFrame::CreateVideoWindow()
{
    auto* screen = new CFilmScreen(this);
    screen->SetWholeMultiples(m_whole);
    screen->setGeometry(contentsRect());
    return std::make_unique<CFilmScreenHandle>(screen);
}

CFilmScreen* CVideoFrame::Screen() const
{
    // Null until the engine has asked for a window, and again once its handle is gone.
    return findChild<CFilmScreen*>(QString(), Qt::FindDirectChildrenOnly);
}

void CVideoFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (CFilmScreen* screen : findChildren<CFilmScreen*>(QString(), Qt::FindDirectChildrenOnly))
        screen->setGeometry(contentsRect());
}

CVideoWnd::CVideoWnd(const std::string& path) : m_path(path)
{
    setWindowTitle(QStringLiteral("Video"));
    setContentsMargins(1, 1, 1, 1);
    hide();
}

CVideoWnd::~CVideoWnd() = default;

bool CVideoWnd::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setGeometry(rect);
    SetControlId(this, id);
    m_player = std::make_unique<CAviPlayer>();
    // On failure the window stays hidden and without a player, and the play and step methods then
    // only set the mode.
    if (!m_player->OpenFile(m_path, this)) {
        m_player.reset();
        return false;
    }
    show();
    return true;
}

void CVideoWnd::StartPlay()
{
    // Leaving the stepping modes also ends a running chain of steps in OnMediaNotify.
    m_mode = kPlaying;
    if (m_player)
        m_player->Resume(false);
}

void CVideoWnd::StepBackAll()
{
    m_mode = kSteppingBack;
    if (m_player)
        m_player->StepBack();
}

void CVideoWnd::StepForwardAll()
{
    m_mode = kSteppingForward;
    if (m_player)
        m_player->StepForward();
}

void CVideoWnd::OnMediaNotify(std::uint32_t code, MediaDeviceId id)
{
    // Each step that arrived takes the next, until the first or the last frame.
    if (m_player && code == MCI_NOTIFY_SUCCESSFUL) {
        if (m_mode == kSteppingBack)
            m_player->StepBack();
        else if (m_mode == kSteppingForward)
            m_player->StepForward();
    }
    // The parent hears of every notification, single steps included, if it is a listener.
    if (auto* listener = dynamic_cast<IMediaNotifyTarget*>(parentWidget()))
        listener->OnMediaNotify(code, id);
}

void CVideoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
