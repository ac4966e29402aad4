/*
 * Builds the main window's menus, tool bar, status panes and time bar round one command router,
 * keeps the window no larger than the map plus its visible bars, and runs the game's timers. Menu
 * items are the router's own actions, while tool bar buttons are copies that mirror them, so
 * command state flows outwards from the router. Setting a view, toggling a bar or resizing an
 * unmaximised window applies the size limit again. Ticks of the window's own timers go through a
 * sink that can be muted, whereas client timers call their objects directly.
 */
#include "desktop/app/main_frame.h"

#include "core/toolkit/app_info.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_router.h"
#include "desktop/app/command_table.h"
#include "desktop/app/time_bar.h"
#include "desktop/gfx/bitmap_resources.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <algorithm>

namespace {

constexpr int kFaceWidth = 16;
constexpr int kFaceHeight = 15;
// The grey the button faces are drawn on; it shows the button's own colour.
constexpr QRgb kButtonGrey = qRgb(192, 192, 192);

const QString kPaneIndent = QStringLiteral("    ");
// "Standing: ", and how many letters of the judgement the pane shows.
constexpr std::uint32_t IDS_STANDING_PANE = 546;
constexpr int kStandingPaneLetters = 72;

// Cuts one button picture out of a strip of pictures side by side. Index 2 takes the pixels from x
// = 32 to 47 and needs a strip at least 48 wide; a missing image or too short a strip gives an
// empty icon, so the button still exists without a picture.
QIcon ToolBarFace(const QImage& faces, int index)
{
    if (faces.isNull() || (index + 1) * kFaceWidth > faces.width())
        return QIcon();
    QImage face = faces.copy(index * kFaceWidth, 0, kFaceWidth, kFaceHeight).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < face.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(face.scanLine(y));
        for (int x = 0; x < face.width(); ++x) {
            // The alpha byte is forced to opaque before comparing, so only the colour counts; 0 is
            // a fully transparent pixel.
            if ((line[x] | 0xFF000000u) == kButtonGrey)
                line[x] = 0;
        }
    }
    return QIcon(QPixmap::fromImage(face));
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_commands(new CCommandRouter(this))
{
    setWindowTitle(QString::fromUtf8(kAppTitle));
    // Right clicks belong to the map, not to a menu of bars.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // A Qt action's shortcut works only while the action belongs to a widget in use. Adding the
    // actions to the frame itself keeps any shortcut alive after RemovePopup takes its menu away.
    for (const auto& [id, action] : m_commands->Actions())
        addAction(action);
    BuildMenuBar();
    BuildToolBar();
    BuildStatusBar();
    BuildTimeBar();
    // The handlers capture the bars' pointers by value, so this has to come after the bars are
    // built.
    RegisterCommands();
    // The tool bar's buttons follow the game between commands too (the night stops the
    // clock, a question box restarts it), as an idle update would.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, m_commands, &CCommandRouter::UpdateAll);
    idle->start(250);
    resize(800, 600);
}

CMainFrame::~CMainFrame()
{
    // Client timers need no such loop: they are children of the frame, and Qt deletes them with
    // it.
    for (const auto& [id, qtId] : m_timers)
        killTimer(qtId);
}

void CMainFrame::BuildMenuBar()
{
    int position = 0;
    for (const MenuPopup& popup : MenuBar()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
        QMenu* into = menu;
        // The submenu links form a chain, and each link goes one level deeper: a chain of three
        // parts gives a menu, a submenu after its items, and another submenu after the items of
        // that one.
        for (const MenuPopup* part = &popup; part; part = part->submenu) {
            if (part != &popup)
                into = into->addMenu(QString::fromUtf8(part->title));
            for (std::uint16_t id : part->items) {
                if (id == ID_SEPARATOR)
                    into->addSeparator();
                else
                    into->addAction(m_commands->Action(id));
            }
            // Check marks and enabled states are brought up to date whenever a menu opens.
            connect(into, &QMenu::aboutToShow, m_commands, &CCommandRouter::UpdateAll);
        }
        // The key is the place in the table when the bar is built. It stays the same when
        // RemovePopup moves later menus to the left.
        m_popups[position++] = menu;
    }
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(kFaceWidth, kFaceHeight));
    const QImage faces(BitmapResourcePath(IDR_MAINFRAME));
    // Counts buttons only, so separators use up no picture: a button, a separator and a button
    // take faces 0 and 1.
    int face = 0;
    for (std::uint16_t id : ToolBarEntries()) {
        if (id == ID_SEPARATOR) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_commands->Action(id);
        // The menu's action carries no picture; the button gets its own face.
        QAction* button = new QAction(ToolBarFace(faces, face++), action->iconText(), m_toolBar);
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
        button->setData(id);
        auto mirror = [button, action] {
            button->setEnabled(action->isEnabled());
            // Checkable goes before checked, because Qt ignores setChecked on an action that is
            // not checkable.
            button->setCheckable(action->isCheckable());
            button->setChecked(action->isChecked());
        };
        connect(action, &QAction::changed, button, mirror);
        // A click toggles the button by itself; the command's own state decides.
        connect(button, &QAction::triggered, m_commands, [this, id, mirror] {
            m_commands->Execute(id);
            mirror();
        });
        // The changed signal reports later changes only, so the starting state is copied once by
        // hand.
        mirror();
        m_toolBar->addAction(button);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    m_promptPane = new QLabel(QString::fromStdString(LoadResString(IDS_READY)), bar);
    // An ordinary widget, which Qt covers while a temporary message such as a status tip shows.
    // The standing, date and time panes are permanent widgets and stay visible.
    bar->addWidget(m_promptPane, 1);
    const QFontMetrics metrics(bar->font());
    m_datePane = new QLabel(bar);
    m_timePane = new QLabel(bar);
    // Who is winning, before the date: as wide as its usual judgements, longer ones cut
    // short with the whole in its tool tip.
    m_standingPane = new CElidedPane(kStandingPaneLetters, bar);
    m_standingPane->setObjectName(QStringLiteral("standingPane"));
    m_standingPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addPermanentWidget(m_standingPane);
    // Measured on a long sample text, so the pane does not change width with each new date.
    m_datePane->setMinimumWidth(metrics.horizontalAdvance(kPaneIndent + QStringLiteral("September 30")) + 8);
    m_timePane->setMinimumWidth(metrics.horizontalAdvance(kPaneIndent + QStringLiteral("12:00 PM")) + 8);
    for (QLabel* pane : {m_datePane, m_timePane}) {
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(pane);
    }
}

void CMainFrame::BuildTimeBar()
{
    m_timeBarHost = new QToolBar(this);
    m_timeBarHost->setObjectName(QStringLiteral("timeBar"));
    m_timeBarHost->setMovable(false);
    m_timeBarHost->setFloatable(false);
    m_timeBar = new CTimeBar(m_timeBarHost);
    m_timeBarHost->addWidget(m_timeBar);
    addToolBar(Qt::BottomToolBarArea, m_timeBarHost);
}

void CMainFrame::RegisterCommands()
{
    // Gives a bar its command: running it toggles the bar, updating it sets the check mark.
    // isHidden tells whether the bar itself was hidden, so a bar counts as shown even before the
    // frame is on the screen, when isVisible would still be false.
    auto bar = [this](std::uint16_t id, QWidget* widget) {
        m_commands->On(
            id, [this, widget] { ToggleBar(*widget); }, [widget](CCmdUI& ui) { ui.SetCheck(!widget->isHidden()); });
    };
    bar(ID_VIEW_TOOLBAR, m_toolBar);
    bar(ID_VIEW_STATUS_BAR, statusBar());
    bar(ID_VIEW_TIME_BAR, m_timeBarHost);
}

QWidget& CMainFrame::TimeBarHost() const
{
    return *m_timeBarHost;
}

QMenu* CMainFrame::Popup(int position) const
{
    auto it = m_popups.find(position);
    return it == m_popups.end() ? nullptr : it->second;
}

// Position counts the entries on the bar now, not those of the table. To take out several, start
// with the highest, since each removal moves the later ones down by one.
void CMainFrame::RemovePopup(int position)
{
    const QList<QAction*> items = menuBar()->actions();
    if (position < 0 || position >= items.size())
        return;
    menuBar()->removeAction(items[position]);
    menuBar()->update();
}

// The frame takes ownership of the view. The map's size is asked for afresh at each limit check
// and not stored, so after a zoom the new size counts from the next ApplySizeLimit.
void CMainFrame::SetView(QWidget* view, std::function<QSize()> mapWindowSize)
{
    m_view = view;
    m_mapWindowSize = std::move(mapWindowSize);
    setCentralWidget(view);
    ApplySizeLimit();
}

void CMainFrame::ShowTime(const std::string& date, const std::string& time, std::int32_t battleTime)
{
    m_datePane->setText(kPaneIndent + QString::fromStdString(date));
    m_timePane->setText(kPaneIndent + QString::fromStdString(time));
    const CBattleTime t(battleTime);
    // Day 1 at 8:00 gives 1440 + 480 - 1920 = 0, and day 2 at 13:30 gives 2880 + 810 - 1920 =
    // 1770. Earlier times come out negative.
    m_timeBar->SetMinutes(t.GetDay() * 1440 + t.GetHour() * 60 + t.GetMinute() - 1920);
    m_timeBar->update();
}

CElidedPane::CElidedPane(int letters, QWidget* parent) : QLabel(parent), m_letters(letters)
{
    setTextFormat(Qt::PlainText);
}

// The new text changes the size hint, so the layout is told first. Eliding at once covers the case
// where the width stays the same and no resize event follows.
void CElidedPane::SetFullText(const QString& text)
{
    m_full = text;
    updateGeometry();
    Elide();
}

QSize CElidedPane::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With an x of 7 pixels and 72 letters the text may ask for up to 504: a text of 300 asks for
    // 300, one of 600 for 504. The full text is measured, since a pane that measured its cut text
    // could not ask to grow again.
    const int widest = metrics.horizontalAdvance(QLatin1Char('x')) * m_letters;
    const int frame = 2 * frameWidth() + 2 * margin() + 8;
    return QSize(std::min(metrics.horizontalAdvance(m_full), widest) + frame, QLabel::sizeHint().height());
}

QSize CElidedPane::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_full.left(24)) + 2 * frameWidth() + 8, QLabel::minimumSizeHint().height());
}

void CElidedPane::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedPane::Elide()
{
    const int room = contentsRect().width() - 2 * margin() - 4;
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(room, 0));
    if (shown != text())
        setText(shown);
}

// Does nothing until a source is installed. The indent is for the pane alone; the tool tip has the
// judgement, an empty line and the details.
void CMainFrame::ShowStanding()
{
    if (!m_standingSource)
        return;
    const Standing standing = m_standingSource();
    const QString judgement = QString::fromStdString(LoadResString(IDS_STANDING_PANE)) +
                              QString::fromLatin1(standing.judgement.c_str());
    m_standingPane->SetFullText(kPaneIndent + judgement);
    m_standingPane->setToolTip(judgement + QStringLiteral("\n\n") + QString::fromLatin1(standing.details.c_str()));
}

QString CMainFrame::DatePaneText() const
{
    return m_datePane->text();
}

QString CMainFrame::TimePaneText() const
{
    return m_timePane->text();
}

QString CMainFrame::PromptPaneText() const
{
    const QString message = statusBar()->currentMessage();
    return message.isEmpty() ? m_promptPane->text() : message;
}

void CMainFrame::ToggleBar(QWidget& bar)
{
    bar.setVisible(bar.isHidden());
    // Lays out at once, so the bar's height is settled before the limit is worked out again.
    if (layout())
        layout()->activate();
    ApplySizeLimit();
}

QSize CMainFrame::FrameExtras() const
{
    // Uses the hints rather than the present heights, so the sum holds before the first layout
    // too. Bars of 22, 26 and 20 with the fourth hidden give 68.
    int height = menuBar()->isHidden() ? 0 : menuBar()->sizeHint().height();
    for (const QWidget* bar : {static_cast<const QWidget*>(m_toolBar), static_cast<const QWidget*>(statusBar()),
                               static_cast<const QWidget*>(m_timeBarHost)}) {
        if (!bar->isHidden())
            height += bar->sizeHint().height();
    }
    return QSize(0, height);
}

QSize CMainFrame::MaximumFrameSize() const
{
    if (isMaximized() || m_maximizing || !m_mapWindowSize)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return m_mapWindowSize() + FrameExtras();
}

void CMainFrame::ApplySizeLimit()
{
    // setMaximumSize and resize can deliver a resize event before they return, and resizeEvent
    // calls back here; the flag stops that recursion.
    if (m_limiting)
        return;
    m_limiting = true;
    const QSize limit = MaximumFrameSize();
    setMaximumSize(limit);
    // Only ever shrinks the window; a raised limit leaves its size alone.
    if (!isMaximized() && (width() > limit.width() || height() > limit.height()))
        resize(std::min(width(), limit.width()), std::min(height(), limit.height()));
    m_limiting = false;
}

void CMainFrame::ShowMaximizedFrame()
{
    // Set first, because isMaximized may stay false until the window system answers, and a resize
    // event in between would bring the limit back. changeEvent clears it once the frame is
    // maximised.
    m_maximizing = true;
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showMaximized();
    // Without a window manager nothing ever answers; the limit returns then.
    QTimer::singleShot(2000, this, [this] {
        if (m_maximizing) {
            m_maximizing = false;
            ApplySizeLimit();
        }
    });
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!isMaximized())
        ApplySizeLimit();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (isMaximized())
            m_maximizing = false;
        ApplySizeLimit();
    }
}

// Returns the id, or 0 on failure. Setting a running id replaces its timer, and as the old one is
// killed first, a failed start leaves none running.
std::uint16_t CMainFrame::SetTimer(std::uint16_t id, std::uint32_t intervalMs)
{
    if (id == 0)
        return 0;
    KillTimer(id);
    if (m_playbackInterval != 0)
        intervalMs = m_playbackInterval;
    // Qt's default coarse timers may be off by some five percent; the precise kind keeps the
    // interval.
    const int qtId = startTimer(static_cast<int>(intervalMs), Qt::PreciseTimer);
    if (qtId == 0)
        return 0;
    m_timers[id] = qtId;
    return id;
}

void CMainFrame::KillTimer(std::uint16_t id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    killTimer(it->second);
    m_timers.erase(it);
}

std::uint16_t CMainFrame::SetClientTimer(host::ITimerClient& client, std::uint16_t id, std::uint32_t intervalMs)
{
    if (id == 0)
        return 0;
    // Keyed by client and id, so two clients may use the same id. A new entry starts as null and
    // is filled through the reference; setting it again restarts the same timer with the new
    // interval. The client is captured by reference and must kill its timers before it goes away.
    QTimer*& timer = m_clientTimers[{&client, id}];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [&client, id] { client.OnTimer(id); });
    }
    timer->start(static_cast<int>(intervalMs));
    return id;
}

void CMainFrame::KillClientTimer(host::ITimerClient& client, std::uint16_t id)
{
    auto it = m_clientTimers.find({&client, id});
    if (it == m_clientTimers.end())
        return;
    delete it->second;
    m_clientTimers.erase(it);
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == event->timerId()) {
            // Return directly afterwards: the sink may set or kill timers, which changes the map
            // this loop is walking.
            OnTimer(id);
            return;
        }
    }
    QMainWindow::timerEvent(event);
}

void CMainFrame::OnTimer(std::uint16_t id)
{
    if (m_dropTicks || !m_timerSink)
        return;
    m_timerSink(id);
}

void CMainFrame::SetCloseHandlers(std::function<void()> record, std::function<bool()> mayClose)
{
    m_recordToolWindows = std::move(record);
    m_mayClose = std::move(mayClose);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Recorded even when the close is then cancelled.
    if (m_recordToolWindows)
        m_recordToolWindows();
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
