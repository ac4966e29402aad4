#pragma once

#include "core/sim/standing.h"

#include <QLabel>

#include "core/host/shell.h"
#include "core/host/timer.h"

#include <QMainWindow>
#include <functional>
#include <map>

class CCommandRouter;
class CTimeBar;
class QMenu;
class QToolBar;

// The game's one top-level window: the menu bar, the tool bar, the status bar with
// the battle's date and time, the time bar, the map view in the middle, and the
// clock's timer.
class QTimer;

// A status pane that shows as much of its text as its width allows, cut with an ellipsis; it
// asks for room up to a given number of letters and gives way down to a few words.
class CElidedPane final : public QLabel
{
public:
    CElidedPane(int letters, QWidget* parent);
    void SetFullText(const QString& text);
    const QString& FullText() const { return m_full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();
    QString m_full;
    int m_letters;
};

class CMainFrame : public QMainWindow, public host::ITimeDisplay, public host::ITimerHost
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CCommandRouter& Commands() { return *m_commands; }

    // The map view, and how large the map is in the view's window at the current
    // zoom; the frame never grows beyond that plus its bars.
    void SetView(QWidget* view, std::function<QSize()> mapWindowSize);
    QWidget* GetView() const { return m_view; }

    // Status bar panes and the time bar.
    void ShowTime(const std::string& date, const std::string& time, std::int32_t battleTime) override;
    QString DatePaneText() const;
    QString TimePaneText() const;
    // The Standing pane: who is winning, from the battle's latest assessment (the source
    // gives it, the app installs the source); its tool tip holds the figures.
    void SetStandingSource(std::function<Standing()> source) { m_standingSource = std::move(source); }
    void ShowStanding() override;
    CElidedPane& StandingPane() const { return *m_standingPane; }
    // The prompt pane: the prompt of the item under the pointer, else "Ready".
    QString PromptPaneText() const;
    CTimeBar& TimeBar() const { return *m_timeBar; }
    QToolBar& ToolBar() const { return *m_toolBar; }
    QWidget& TimeBarHost() const;
    QMenu* Popup(int position) const;
    // Takes the popup at position out of the menu bar.
    void RemovePopup(int position);

    // The size limit: the map at the current zoom plus the visible bars. A
    // maximised frame is not limited.
    QSize MaximumFrameSize() const;
    void ApplySizeLimit();
    // Shows the frame maximised: the limit is lifted until the window system has
    // maximised it (or has said it will not).
    void ShowMaximizedFrame();

    // The clock's window timer. Expiries go to the sink; while ticks are dropped
    // (a path or rubber band is being dragged) they are thrown away.
    std::uint16_t SetTimer(std::uint16_t id, std::uint32_t intervalMs) override;
    void KillTimer(std::uint16_t id) override;
    // Other objects' timers (the jukebox's ambient loop); their ticks are never dropped.
    std::uint16_t SetClientTimer(host::ITimerClient& client, std::uint16_t id, std::uint32_t intervalMs) override;
    void KillClientTimer(host::ITimerClient& client, std::uint16_t id) override;
    bool HasTimer(std::uint16_t id) const { return m_timers.count(id) != 0; }
    // While a replay is watched its ticks come at the watcher's pace: the interval of
    // every timer set from now on (0: the one asked for).
    void SetPlaybackInterval(std::uint32_t intervalMs) { m_playbackInterval = intervalMs; }
    std::uint32_t GetPlaybackInterval() const { return m_playbackInterval; }
    void SetTimerSink(std::function<void(std::uint16_t)> sink) { m_timerSink = std::move(sink); }
    void SetDropTicks(bool drop) { m_dropTicks = drop; }
    bool IsDroppingTicks() const { return m_dropTicks; }
    // One expiry, as the timer gives it.
    void OnTimer(std::uint16_t id);

    // A close request first records the tool windows' places, then asks whether it
    // may close (the save prompt).
    void SetCloseHandlers(std::function<void()> record, std::function<bool()> mayClose);

    // Shows or hides a bar and lays the frame out again.
    void ToggleBar(QWidget& bar);

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenuBar();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildTimeBar();
    void RegisterCommands();
    // The frame's height beyond its client area: menu bar and visible bars.
    QSize FrameExtras() const;

    CCommandRouter* m_commands;
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_timeBarHost = nullptr;
    CTimeBar* m_timeBar = nullptr;
    QLabel* m_promptPane = nullptr;
    QLabel* m_datePane = nullptr;
    QLabel* m_timePane = nullptr;
    CElidedPane* m_standingPane = nullptr;
    std::function<Standing()> m_standingSource;
    std::map<int, QMenu*> m_popups;
    QWidget* m_view = nullptr;
    std::function<QSize()> m_mapWindowSize;
    std::map<std::uint16_t, int> m_timers;  // game timer id -> Qt timer id
    std::uint32_t m_playbackInterval = 0;
    std::map<std::pair<host::ITimerClient*, std::uint16_t>, QTimer*> m_clientTimers;
    std::function<void(std::uint16_t)> m_timerSink;
    bool m_dropTicks = false;
    std::function<void()> m_recordToolWindows;
    std::function<bool()> m_mayClose;
    bool m_limiting = false;
    bool m_maximizing = false;
};
