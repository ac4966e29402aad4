/*
 * Runs the desktop game from start to exit. InitInstance loads the settings into g_app, builds the
 * document, frame and map view, installs the host services, registers the commands and opens the
 * first game. From then on the commands and the frame's timer drive the document, or the network
 * battle when one is playing. Scenarios and saved games are opened through OpenDocumentFile, which
 * asks about unsaved changes first. ExitInstance writes the settings back, and the destructor
 * takes the parts down in an order their mutual pointers require.
 */
#include "desktop/app/brellhaven_app.h"
#include "desktop/app/network_play.h"
#include "desktop/info/after_action_dlg.h"
#include "desktop/present/report_button.h"
#include "desktop/app/sound_player.h"
#include "desktop/present/video_dialog.h"

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/host/battle_sounds.h"
#include "core/host/file_dialog.h"
#include "core/host/map_view.h"
#include "core/host/message_box.h"
#include "core/host/settings_store.h"
#include "core/host/timer.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_router.h"
#include "desktop/app/command_table.h"
#include "desktop/app/first_start.h"
#include "desktop/app/main_frame.h"
#include "desktop/app/new_battle_dialog.h"
#include "desktop/app/plan_worker.h"
#include "desktop/app/play_dialog.h"
#include "desktop/app/qt_file_dialog.h"
#include "desktop/app/set_time_dialog.h"
#include "desktop/app/window_helpers.h"
#include "desktop/info/battle_summary_dlg.h"
#include "desktop/controls/custom_controls.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/info/troop_stats_dlg.h"
#include "desktop/info/unit_info_dlg.h"
#include "desktop/info/zone_info_dlg.h"
#include "desktop/info/order_commands.h"
#include "desktop/info/select_by_name_dlg.h"
#include "desktop/present/presentations.h"
#include "desktop/view/view_input.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <array>
#include <limits>

// Set by the constructor and cleared by the destructor, provided it still points to the same
// object.
CBrellhavenApp* g_pApp = nullptr;

namespace {

constexpr std::uint32_t IDS_FIRST_GAME = 3;
// Marks the document as having no file. The open commands set it first, so that choosing the
// current file reads it again and a cancelled save question can be recognised afterwards.
const std::string kNoFile = CBrellhavenDoc::kNoFile;

constexpr const char* kRecentSection = "Recent File List";
constexpr int kRecentFiles = 4;

// The stored names count from 1, so index 0 is File1 and index 3 is File4.
std::string RecentKey(int i)
{
    return "File" + std::to_string(i + 1);
}

// The troop statistics keep their own size; only their corner comes from the settings.
QRect TroopStatsPlace(const AppSettings& app, const QSize& size)
{
    const QRect home(kDefaultTroopStatsRect.left, kDefaultTroopStatsRect.top, size.width(), size.height());
    // The sums are made in 64 bits, because a stored corner near the 32-bit limit would overflow
    // when the size is added.
    return ToolWindowPlace(app.TSLeft, app.TSTop, std::int64_t(app.TSLeft) + size.width(),
                           std::int64_t(app.TSTop) + size.height(), home, size);
}

// Unlike the troop statistics, this window restores its size too, from four stored edges, with the
// default place and the minimum size as guidance.
QRect FieldNotesPlace(const AppSettings& app)
{
    const Rect d = kDefaultFieldNotesRect;
    return ToolWindowPlace(app.FNLeft, app.FNTop, app.FNRight, app.FNBottom,
                           QRect(d.left, d.top, d.Width(), d.Height()), CFieldNotesDlg::MinimumPlaceSize());
}

// The edges of a window's place as the settings keep them, each within 32 bits.
void RecordPlace(const QRect& place, std::int32_t& left, std::int32_t& top, std::int32_t& right,
                 std::int32_t& bottom)
{
    auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    left = place.left();
    top = place.top();
    // Right and bottom are kept as left plus width and top plus height, one more than
    // QRect::right() and bottom() give. Left 100 and width 200 store 300, not 299, so the width is
    // simply right minus left.
    right = clamp(std::int64_t(place.left()) + place.width());
    bottom = clamp(std::int64_t(place.top()) + place.height());
}

// Compares absolute paths, with relative names taken from the current folder. An empty path equals
// nothing, not even another empty one, so a document without a path does not pass for the file
// asked for.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    const QFileInfo fa(QString::fromStdString(a));
    const QFileInfo fb(QString::fromStdString(b));
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

}  // namespace

// The file dialog exists before the frame does; InitInstance gives it its owner later.
CBrellhavenApp::CBrellhavenApp() : m_fileDialog(std::make_unique<CQtFileDialog>())
{
    g_pApp = this;
}

// The order of the resets matters, because the parts hold plain pointers to one another. What uses
// the frame or the document has to go before them, and the frame goes before the document.
CBrellhavenApp::~CBrellhavenApp()
{
    // The other player is told first; the battle and the status bar are still there.
    m_network.reset();
    // The opener registered in RegisterDocumentCommands captures this object, so it is emptied
    // before the parts it uses disappear.
    SetReportOpener({});
    // The jukebox's timer lives on the frame.
    m_sound.reset();
    // Done while the document and the frame still live: it stops the document's clock, whose
    // timers the frame provides.
    RemoveServices();
    m_presentations.reset();
    // The tool windows watch the document's lists, so they go first.
    m_frame.reset();
    m_doc.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

// The router belongs to the frame, so this may be called only while m_frame exists.
CCommandRouter& CBrellhavenApp::Commands() const
{
    return m_frame->Commands();
}

// Looks in the current folder first, then in the data folder. An absolute name is returned
// untouched, and so is a name found in neither place, which leaves the failure to whoever opens
// it.
std::string CBrellhavenApp::FindGameFile(const std::string& name)
{
    const QString file = QString::fromStdString(name);
    if (QFileInfo(file).isAbsolute())
        return name;
    if (QFileInfo::exists(file))
        return QFileInfo(file).absoluteFilePath().toStdString();
    // Beside the program in the build tree, in share/brellhaven once installed.
    const QString shipped = QDir(QString::fromStdString(DataFolder())).filePath(file);
    return QFileInfo::exists(shipped) ? shipped.toStdString() : name;
}

// Builds the program in dependency order. False means it could not be built; true is also returned
// when the game was ended during the start, and a first game that fails to open does not stop the
// start.
bool CBrellhavenApp::InitInstance(const StartOptions& options)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the pointer on whichever return is taken, including the early ones.
    struct RestoreCursor
    {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;

    m_firstStart = options.firstStart && ::IsFirstStart(host::Settings());
    BattleParams params;
    LoadSettings(g_app, params);
    // A wide screen starts with what makes the battle readable there; the player may change
    // all of it, and it is kept as he leaves it.
    FirstStartLayout layout;
    if (m_firstStart && options.showWindows)
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            layout = WideScreenLayout(screen->availableGeometry(), CTroopStatsDlg::PlaceSize());
            ApplyFirstStartLayout(g_app, layout);
        }
    m_presentations = std::make_unique<CPresentations>();
    if (options.showWindows)
        m_presentations->ShowTitleScreen();
    m_recent.clear();
    for (int i = 0; i < kRecentFiles; ++i) {
        // Empty entries are skipped because ExitInstance writes an empty string into the slots it
        // has no file for.
        if (const auto path = host::Settings().Read(kRecentSection, RecentKey(i)); path && !path->empty())
            m_recent.push_back(*path);
    }

    RegisterControlClasses();
    m_doc = std::make_unique<CBrellhavenDoc>();
    m_frame = std::make_unique<CMainFrame>();
    if (!m_doc || !m_frame)
        return false;
    // A planner that is already there is kept; the document is given a plain pointer, and the
    // application keeps ownership.
    if (!m_planWorker)
        m_planWorker = std::make_unique<CPlanWorker>();
    m_doc->SetPlanner(m_planWorker.get());
    m_fileDialog->SetOwner(m_frame.get());
    // The scenarios stay within reach of the open dialog, which starts in the
    // player's own folder.
    if (const QFileInfo scenario(QString::fromStdString(FindGameFile(LoadResString(IDS_FIRST_GAME))));
        scenario.isAbsolute() && scenario.exists())
        m_fileDialog->SetScenarioFolder(scenario.absolutePath());
    // The frame is the parent and owns the view, as it does the two tool windows below. The
    // members holding them are plain pointers and must not be deleted here.
    m_view = new CBattleMapView(m_frame.get());
    m_view->SetGame(m_doc.get(), &g_app);
    // A maximised game on a large desktop shows the map across the whole window.
    m_view->SetZoomToFit(options.showMaximized);
    m_view->SetFitWholeField(g_app.FitWholeField);
    m_frame->SetView(m_view, [view = m_view] {
        const Rect map = view->GetScroller().GetMapWindowRect();
        return QSize(map.Width(), map.Height());
    });
    // The services must stand before the clock is reset and started further down, since its
    // display and timers are reached through them. The view has to exist already, because it
    // installs itself as part of this.
    InstallServices();
    m_presentations->Attach(*m_doc, *m_frame, Commands());
    m_presentations->WatchView(m_view);
    RegisterAppCommands();
    RegisterDocumentCommands();
    RegisterViewCommands();

    m_troopStats = new CTroopStatsDlg(m_doc.get(), m_frame.get());
    m_troopStats->MoveToPlace(TroopStatsPlace(g_app, m_troopStats->PlaceRect().size()));
    m_fieldNotes = new CFieldNotesDlg(&m_doc->GetFieldNotes(), m_frame.get());
    m_fieldNotes->MoveToPlace(FieldNotesPlace(g_app));
    m_fieldNotes->List().SetSelectUnit(
        [view = m_view](CPlayingPiece* unit, bool clearFirst) { view->SelectPiece(unit, clearFirst); });

    // The hooks let the view reach the frame and the tool windows without knowing them. The
    // captured pointers stay good as long as the frame, which owns the view as well.
    CBattleMapView::Hooks hooks;
    hooks.tracking = [frame = m_frame.get()](bool on) { frame->SetDropTicks(on); };
    hooks.showFieldNotes = [this] { SetVisible(host::ToolWindow::FieldNotes, true); };
    hooks.troopStats = [stats = m_troopStats](const CSelection& selection, int level) {
        stats->UpdateFromSelection(selection, level);
    };
    hooks.unitInfo = [this](int brigade, int terrain, int level) { ShowUnitInfo(brigade, terrain, level); };
    hooks.zoneInfo = [this](int zone) { ShowZoneInfo(zone); };
    hooks.mapResized = [frame = m_frame.get()] { frame->ApplySizeLimit(); };
    hooks.statusText = [frame = m_frame.get()](const QString& text) {
        if (text.isEmpty())
            frame->statusBar()->clearMessage();
        else
            frame->statusBar()->showMessage(text);
    };
    m_view->SetHooks(std::move(hooks));

    m_frame->SetStandingSource([doc = m_doc.get()] { return doc->GetStanding(); });
    m_frame->ShowStanding();
    m_frame->SetTimerSink([this](std::uint16_t id) {
        // A network battle's ticks are its turns: both games run each when both are ready.
        if (m_network && m_network->IsPlaying()) {
            // While a network battle plays, ticks of other timers are dropped, and the return
            // keeps the clock from being advanced a second time by the ordinary path.
            if (id == m_doc->GetClock().GetTimerId())
                m_network->OnTimer();
            return;
        }
        m_doc->GetClock().OnTimer(id);
        if (m_doc->IsReplaying())
            AfterWatchedTick();
    });
    // The first handler stores the tool windows' places in g_app; the second decides whether the
    // frame may close. False keeps it open after the save question was cancelled, while m_ending
    // skips that question.
    m_frame->SetCloseHandlers([this] { RecordToolWindows(); }, [this] {
        if (!m_ending && !m_doc->SaveModified())
            return false;
        // The help and the title have no parent; left open they would keep the game running.
        m_presentations->CloseWindows();
        return true;
    });

    // The clock starts on the first morning before the first game is opened: a game that is not
    // the first morning's brings its own time, and a failed open leaves the first morning.
    m_doc->GetClock().Reset();
    if (!options.firstGame.empty())
        OpenDocumentFile(FindGameFile(options.firstGame));
    // Ended while the first game's message was up: nothing more is shown.
    if (m_ending)
        return true;

    // The designer's menu stays only for those who build scenarios.
    if (!options.designer)
        m_frame->RemovePopup(kDesignerPopup);

    m_sound = std::make_unique<CSoundPlayer>();
    m_sound->CreateJukeBox(DataFilePath(DATA_TEXT, "SNDLIST1.TXT"));

    m_doc->GetHistory().Load(DataFilePath(DATA_TEXT, "history.txt"), &m_doc->GetFieldNotes(), &host::MapWindow());

    CTimeMgr& clock = m_doc->GetClock();
    // The timer is started only after the first game has been opened and the sounds and history
    // loaded.
    clock.StartTimer();

    // Play is held while the main window comes up, and the matching ResumePlay follows once it is
    // shown.
    m_doc->SuspendPlay();
    if (options.showWindows) {
        if (options.showMaximized)
            m_frame->ShowMaximizedFrame();
        else
            m_frame->show();
    }
    m_doc->ResumePlay();

    if (options.showWindows && g_app.ShowTroopStats)
        m_troopStats->show();
    if (options.showWindows && g_app.ShowFieldNotes)
        m_fieldNotes->show();
    // The first start asks what battle to fight, once the main window stands.
    if (m_firstStart && options.showWindows)
        QTimer::singleShot(0, this, [this] {
            // Runs from the event loop, after InitInstance has returned, so the game may have been
            // ended in the meantime.
            if (!m_ending)
                OnNewBattle();
        });
    return true;
}

void CBrellhavenApp::ExitInstance()
{
    // The player's battle parameters and speed go back to the settings: the battle's own,
    // never those of a replay that is watched or was taken over.
    BattleParams params;
    // A scratch copy that is thrown away: the stored settings are read again only to have battle
    // parameters to write when there is no document. The application settings that are saved come
    // from g_app.
    AppSettings stored;
    LoadSettings(host::Settings(), stored, params);
    if (m_doc)
        params = m_doc->PlayerParams();
    SaveSettings(g_app, params);
    if (m_doc)
        SaveSpeedSetting(host::Settings(), m_doc->PlayerSpeed());
    m_sound.reset();
    // All four slots are written, the unused ones as empty strings, so entries from an earlier
    // session do not linger behind a shorter list.
    for (int i = 0; i < kRecentFiles; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        host::Settings().Write(kRecentSection, RecentKey(i), at < m_recent.size() ? m_recent[at] : "");
    }
}

// Puts the path at the front without repeating it. From a, b, c, d, opening b gives b, a, c, d,
// and opening e gives e, a, b, c. Paths are compared as plain text.
void CBrellhavenApp::AddToRecentFiles(const std::string& path)
{
    std::erase(m_recent, path);
    m_recent.insert(m_recent.begin(), path);
    if (m_recent.size() > static_cast<std::size_t>(kRecentFiles))
        m_recent.resize(kRecentFiles);
}

// Makes the application, the frame and the view reachable through the host interfaces. These keep
// plain pointers, so RemoveServices must run before the objects are destroyed.
void CBrellhavenApp::InstallServices()
{
    host::SetTimeDisplay(m_frame.get());
    host::SetTimers(m_frame.get());
    host::SetToolWindows(this);
    host::SetAppCommands(this);
    host::SetFileDialog(m_fileDialog.get());
    m_view->InstallAsGameHost();
    // Tells RemoveServices that there is something to undo; a start that stopped earlier leaves it
    // false.
    m_servicesInstalled = true;
}

// Calling this twice, or without an installation, does nothing.
void CBrellhavenApp::RemoveServices()
{
    if (!m_servicesInstalled)
        return;
    // The clock is stopped before the timer service is withdrawn, since stopping needs that
    // service.
    if (m_doc)
        m_doc->GetClock().StopTimer();
    host::SetTimeDisplay(nullptr);
    host::SetTimers(nullptr);
    host::SetToolWindows(nullptr);
    host::SetAppCommands(nullptr);
    host::SetFileDialog(nullptr);
    host::SetSelection(nullptr);
    host::SetMapComposer(nullptr);
    host::SetSprites(nullptr);
    host::SetShots(nullptr);
    host::SetMapWindow(nullptr);
    m_servicesInstalled = false;
}

// Copies places and visibility into g_app only; ExitInstance writes them to the store later. It
// runs from the frame's close handler, while the windows still exist.
void CBrellhavenApp::RecordToolWindows()
{
    if (m_troopStats) {
        RecordPlace(m_troopStats->PlaceRect(), g_app.TSLeft, g_app.TSTop, g_app.TSRight, g_app.TSBottom);
        g_app.ShowTroopStats = m_troopStats->isVisible();
    }
    if (m_fieldNotes) {
        RecordPlace(m_fieldNotes->PlaceRect(), g_app.FNLeft, g_app.FNTop, g_app.FNRight, g_app.FNBottom);
        g_app.ShowFieldNotes = m_fieldNotes->isVisible();
    }
}

// --- opening and saving --------------------------------------------------------

bool CBrellhavenApp::OpenDocumentFile(const std::string& path)
{
    // The file already in hand counts as opened and is not read again. OpenScenario and OnFileOpen
    // set kNoFile beforehand, so this test does not stop them.
    if (SameFile(path, m_doc->GetPathName()))
        return true;
    if (!m_doc->SaveModified())
        return false;
    if (!m_doc->OnOpenDocument(path))
        return false;
    // Only a successful open ends the watching pace; a cancelled or failed one returns before
    // this. The recent list takes the path the document holds now, which may differ in form from
    // the argument.
    EndWatching();
    AddToRecentFiles(m_doc->GetPathName());
    return true;
}

// --- replays ------------------------------------------------------------------

namespace {

// The pace of a watched replay's ticks by the Speed menu's choice, Gradual to Turbo.
std::uint32_t PlaybackInterval(std::int32_t speed)
{
    // SPEED_NORMAL and unknown values take the default of 275. Slow is twice that interval and
    // gradual four times, while fast and turbo tick more often.
    switch (speed) {
    case SPEED_GRADUAL: return 1100;
    case SPEED_SLOW: return 550;
    case SPEED_FAST: return 110;
    case SPEED_TURBO: return 30;
    default: return 275;
    }
}

void Tell(const std::string& text, host::MsgIcon icon = host::MsgIcon::Exclamation)
{
    host::MessageBox().Show(text, host::MsgButtons::Ok, icon);
}

}  // namespace

bool CBrellhavenApp::IsWatching() const
{
    return m_doc && m_doc->IsReplaying();
}

// The network object can outlast its battle, because the ended hook does not reset it. Its
// existence alone therefore says nothing, and IsActive is asked as well.
bool CBrellhavenApp::InNetworkBattle() const
{
    return m_network && m_network->IsActive();
}

// The clock is stopped and the save question asked before the dialog, because a started network
// battle takes the place of the battle in hand.
void CBrellhavenApp::OnNetworkBattle()
{
    m_doc->OnStop();
    if (InNetworkBattle() || !m_doc->SaveModified())
        return;
    CNetworkDialog dialog(m_networkChoice, m_frame.get());
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_networkChoice = dialog.Choice();
    // The full choice, password included, is copied for Start before the remembered one is
    // stripped of its password.
    const NetworkChoice choice = m_networkChoice;
    // The password is the player's to type each time.
    m_networkChoice.password.clear();
    // The pane is made once and reused for later network battles; the status bar owns it.
    if (!m_networkPane) {
        m_networkPane = new QLabel(m_frame->statusBar());
        m_networkPane->setObjectName(QStringLiteral("networkPane"));
        m_networkPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_frame->statusBar()->addPermanentWidget(m_networkPane);
    }
    CNetworkPlay::Hooks hooks;
    hooks.started = [this] {
        // With an empty path, OnFileSave asks for a name instead of writing the network battle
        // over the file opened before.
        m_doc->SetPathName(std::string());
        m_frame->setWindowTitle(QStringLiteral("1863: Brellhaven - Network Battle"));
        m_doc->GetClock().ShowTime();
        if (m_view) {
            m_view->Invalidate();
            m_view->RefreshTroopStats();
        }
        Commands().UpdateAll();
    };
    hooks.ended = [this] { Commands().UpdateAll(); };
    hooks.status = [frame = m_frame.get()](const QString& text) { frame->statusBar()->showMessage(text, 8000); };
    m_network = std::make_unique<CNetworkPlay>(*m_doc, m_frame.get(), m_networkPane, std::move(hooks));
    // A battle that could not start leaves no network object behind, so the commands below are
    // updated as for a lone player.
    if (!m_network->Start(choice))
        m_network.reset();
    Commands().UpdateAll();
}

// Nothing of the current battle is touched until the replay file has been chosen and read. An
// empty path or an unreadable file returns first, though the clock has been stopped by then.
void CBrellhavenApp::OnWatchReplay()
{
    m_doc->OnStop();
    if (!m_doc->SaveModified())
        return;
    const std::string path = host::FileDialog().AskReplayPath();
    if (path.empty())
        return;
    ReplayRecord record;
    try {
        record = ReadReplayFile(path);
    } catch (const CReplayFileError& e) {
        Tell(e.what());
        return;
    }
    // The scenario it began from is looked for where File New looks, then beside the replay.
    const std::string replayFolder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    const GameFileResult started =
        m_doc->StartReplay(std::move(record), {QDir::currentPath().toStdString(), DataFolder(), replayFolder});
    if (!started.ok) {
        Tell(started.message);
        return;
    }
    // The end or a fault of this replay has yet to be reported; AfterWatchedTick sets the flag
    // when it does so.
    m_watchTold = false;
    // The interval has to be set before the timer is stopped and started again, because the new
    // timer takes its pace from it.
    m_frame->SetPlaybackInterval(PlaybackInterval(m_watchSpeed));
    // The clock's timer again at the watcher's pace.
    m_doc->GetClock().StopTimer();
    m_doc->GetClock().StartTimer();
    m_frame->setWindowTitle(QStringLiteral("1863: Brellhaven - Replay of ") +
                            QFileInfo(QString::fromStdString(path)).fileName());
    m_doc->OnStart();
    Commands().UpdateAll();
}

// Called after a tick of a watched replay. It stops the clock and reports once, either a fault or
// the end; ticks that bring neither only update the commands.
void CBrellhavenApp::AfterWatchedTick()
{
    if (m_watchTold)
        return;
    const std::string& fault = m_doc->GetReplayFault();
    if (!fault.empty()) {
        // Set before the message is shown: the message box runs an event loop of its own, and a
        // tick arriving there would otherwise report again.
        m_watchTold = true;
        m_doc->OnStop();
        Tell(fault);
    } else if (m_doc->IsReplayFinished()) {
        m_watchTold = true;
        m_doc->OnStop();
        const std::string when = ShortDateText(CBattleTime(m_doc->GetClock().GetTime())) + " " +
                                 TimeText(CBattleTime(m_doc->GetClock().GetTime()));
        if (m_doc->ReplayReachedSavedGame())
            Tell("The replay has reached its end, " + when + ": the battle stands exactly as it was saved.",
                 host::MsgIcon::Information);
        else
            Tell("The replay has reached its end, " + when + ", but the battle does not stand as it was saved.");
    }
    Commands().UpdateAll();
}

// Goes on from the replay's current moment as the player's own battle. TakeCommand comes first,
// and then the timer returns from the watching pace to that of the battle.
void CBrellhavenApp::OnTakeCommand()
{
    if (!IsWatching())
        return;
    m_doc->TakeCommand();
    EndWatching();
    m_frame->setWindowTitle(QStringLiteral("1863: Brellhaven"));
}

// An interval of 0 means that no watching pace is set, so calling this without a replay changes
// nothing.
void CBrellhavenApp::EndWatching()
{
    if (m_frame->GetPlaybackInterval() == 0)
        return;
    m_frame->SetPlaybackInterval(0);
    // A running timer keeps the interval it was started with, so it is restarted to take up the
    // battle's pace. With id 0 no timer runs, and none is started here.
    if (m_doc->GetClock().GetTimerId() != 0) {
        m_doc->GetClock().StopTimer();
        m_doc->GetClock().StartTimer();
    }
}

void CBrellhavenApp::OnNewGame()
{
    OpenScenario(LoadResString(IDS_FIRST_GAME));
}

// Opens a scenario even if it is the file in hand. Returns false, with the previous name restored,
// when the player cancels.
bool CBrellhavenApp::OpenScenario(const std::string& name)
{
    m_doc->OnStop();
    // The name is kept because it is replaced by kNoFile before the save question. Afterwards a
    // path that is still kNoFile means nothing took its place; any other path came from a save or
    // an open and is left alone.
    const std::string previous = m_doc->GetPathName();
    m_doc->SetPathName(kNoFile);
    if (!OpenDocumentFile(FindGameFile(name))) {
        // Cancelled at the save question: the game in hand keeps its own name.
        if (m_doc->GetPathName() == kNoFile)
            m_doc->SetPathName(previous);
        m_doc->ResumePlay();
        return false;
    }
    return true;
}

bool CBrellhavenApp::OnNewBattle()
{
    const NewBattleChoice offered = RememberedChoice(host::Settings(), g_app, ::IsFirstStart(host::Settings()));
    CNewBattleDlg dialog(offered, CBriefings::ReadFile(DataFilePath(DATA_TEXT, "briefings.txt")), m_frame.get());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return StartNewBattle(dialog.Choice());
}

// The choice is remembered before the scenario is opened, so it is offered again even if the open
// is cancelled. Returns false in that case, with play mode and side untouched.
bool CBrellhavenApp::StartNewBattle(const NewBattleChoice& choice)
{
    RememberChoice(host::Settings(), choice);
    // Any opponent value other than 1 becomes 0, the same rule SetOpponent uses.
    g_app.Opponent = choice.opponent == 1 ? 1 : 0;
    if (!OpenScenario(ScenarioOfDay(choice.day)))
        return false;
    // The new battle's log begins with the player's choice.
    SetPlay(choice.playType, choice.side);
    SetOpponent(choice.opponent);
    if (m_view) {
        m_view->RedrawAll();
        m_view->RefreshTroopStats();
    }
    Commands().UpdateAll();
    return true;
}

void CBrellhavenApp::OnFileOpen()
{
    m_doc->OnStop();
    // The path is asked for before the document's name is touched, so cancelling the dialog needs
    // no restoring.
    const std::string path = host::FileDialog().AskOpenPath();
    if (path.empty())
        return;
    const std::string previous = m_doc->GetPathName();
    m_doc->SetPathName(kNoFile);
    if (!OpenDocumentFile(path) && m_doc->GetPathName() == kNoFile)
        m_doc->SetPathName(previous);
}

void CBrellhavenApp::OnFileSave()
{
    const std::string& path = m_doc->GetPathName();
    // A scenario is never written over, and a game without a file of its own needs
    // a name.
    if (path.empty() || path == kNoFile || CBrellhavenDoc::IsScenarioFile(path)) {
        OnFileSaveAs();
        return;
    }
    m_doc->OnSaveDocument(path);
}

// Only a completed save reaches the recent files, under the name the document has taken.
void CBrellhavenApp::OnFileSaveAs()
{
    if (m_doc->SaveAs())
        AddToRecentFiles(m_doc->GetPathName());
}

// Closing the frame runs its close handlers, so the save question can still keep the game open.
void CBrellhavenApp::OnAppExit()
{
    m_frame->close();
}

// Ends the game at once without offering to save. A second call returns immediately.
void CBrellhavenApp::EndWithoutQuestion()
{
    if (m_ending)
        return;
    // Must be set before close, because the close handler reads it to skip the save question.
    // InitInstance reads it too, and stops showing things.
    m_ending = true;
    if (m_frame)
        m_frame->close();
    else if (m_presentations)
        m_presentations->CloseWindows();
    // A modal dialog (a message, a scene, the save question itself) runs a loop of its own.
    QCoreApplication::exit(0);
}

// --- play mode and options -----------------------------------------------------

void CBrellhavenApp::SetPlay(int playType, int side)
{
    // The battle gets the mode first; then the same values go to g_app, from where ExitInstance
    // saves them.
    m_doc->SetPlayMode(static_cast<std::uint16_t>(playType), side);
    // The player's choice is the settings' too.
    g_app.PlayType = static_cast<std::uint16_t>(playType);
    g_app.Side = side;
    // Free and historical play each show the objective as the player chose for them.
    if (m_view)
        m_view->RedrawAll();
}

// Stores the choice in the settings even when the battle already has it, but sets the battle's
// options only when the opponent really changes.
void CBrellhavenApp::SetOpponent(int opponent)
{
    const std::uint8_t chosen = opponent == 1 ? 1 : 0;
    g_app.Opponent = chosen;
    PlayOptions play = m_doc->GetPlayOptions();
    if (play.opponent == chosen)
        return;
    play.opponent = chosen;
    m_doc->SetPlayOptions(play);
}

// The choice matters only where one side is left to the computer, so it needs free play with a
// single side taken by the player. A watched replay keeps the opponent it was played with.
bool CBrellhavenApp::CanChooseOpponent() const
{
    const PlayOptions& play = m_doc->GetPlayOptions();
    return play.playType == PLAY_FREE && play.side != SIDE_BOTH && !m_doc->IsComputerCommandingBoth() &&
           !IsWatching();
}

void CBrellhavenApp::OnPlayDialog(int playType)
{
    g_app.PlayType = static_cast<std::uint16_t>(playType);
    // The side offered comes from the settings, the opponent from the battle in hand.
    CPlayDialog dialog(playType == PLAY_FREE ? IDD_FREE_PLAY : IDD_HISTORICAL_PLAY, g_app.Side,
                       m_doc->GetPlayOptions().opponent, m_frame.get());
    const int side = dialog.Run();
    SetPlay(playType, side);
    // Both sides the player's leave the computer nobody to command, and its commander as it was.
    if (playType == PLAY_FREE && side != SIDE_BOTH)
        SetOpponent(dialog.Opponent());
}

void CBrellhavenApp::ShowFilm(const std::string& picture, const std::string& video)
{
    m_doc->SuspendPlay();
    {
        // The inner block destroys the dialog before play resumes, so the battle does not run on
        // behind a film that is still closing.
        CVideoDialog dialog(m_frame.get());
        dialog.SetPicture(picture);
        dialog.SetVideo(video);
        dialog.exec();
    }
    m_doc->ResumePlay();
}

// Registers each command with its action and, where needed, a callback that sets its enabled and
// checked state. The callbacks read the state when they are called, so starting a replay or a
// network battle needs no new registration.
void CBrellhavenApp::RegisterAppCommands()
{
    CCommandRouter& commands = Commands();
    // Whatever would replace the battle in hand or change it outside the orders is for the
    // game alone, never in a network battle.
    const auto alone = [this](CCmdUI& ui) { ui.Enable(!InNetworkBattle()); };
    commands.On(ID_FILE_NEW, [this] { OnNewGame(); }, alone);
    commands.On(ID_FILE_NEW_BATTLE, [this] { OnNewBattle(); }, [this](CCmdUI& ui) {
        ui.Enable(!IsWatching() && !InNetworkBattle());
    });
    commands.On(ID_PLAY_NETWORK, [this] { OnNetworkBattle(); }, [this](CCmdUI& ui) {
        ui.Enable(!InNetworkBattle() && !IsWatching());
    });
    // The action uses m_network directly and relies on the condition beside it, which needs a
    // network battle that is playing.
    commands.On(
        ID_PLAY_NETWORK_MESSAGE, [this] { m_network->AskForMessage(); },
        [this](CCmdUI& ui) { ui.Enable(m_network && m_network->IsPlaying()); });
    commands.On(
        ID_PLAY_NETWORK_LEAVE,
        [this] {
            m_network->Leave();
            Commands().UpdateAll();
        },
        [this](CCmdUI& ui) { ui.Enable(InNetworkBattle()); });
    // The film presentations freeze the battle while they run.
    const struct {
        int id;
        const char* picture;
        const char* video;
    } films[] = {
        {ID_FILM_TERRAIN, "VBG_TERT.BMP", "TERRAIN.AVI"},  {ID_FILM_ARTILLERY, "VBG_ARTL.BMP", "ART.AVI"},
        {ID_FILM_RIFLES, "VBG_RIFL.BMP", "RIFLES.AVI"},    {ID_FILM_END_DAY1, "VBG_NIT1.BMP", "ENDDAY1.AVI"},
        {ID_FILM_END_DAY2, "VBG_NIT2.BMP", "ENDDAY2.AVI"}, {ID_FILM_END_DAY3, "VBG_NIT3.BMP", "ENDDAY3.AVI"},
        {ID_FILM_MAKING, "VBG_BHRV.BMP", "MAKEBH.AVI"},
    };
    // The table is local, but the names are string literals, so the captured pointers stay good
    // after this function returns.
    for (const auto& f : films)
        commands.On(f.id, [this, picture = f.picture, video = f.video] { ShowFilm(picture, video); });
    commands.On(ID_FILE_OPEN, [this] { OnFileOpen(); }, alone);
    commands.On(ID_FILE_WATCH_REPLAY, [this] { OnWatchReplay(); }, alone);
    commands.On(
        ID_FILE_TAKE_COMMAND, [this] { OnTakeCommand(); }, [this](CCmdUI& ui) { ui.Enable(IsWatching()); });
    commands.On(ID_FILE_SAVE, [this] { OnFileSave(); });
    commands.On(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    commands.On(ID_APP_EXIT, [this] { OnAppExit(); });

    // A watched replay plays as the battle was played: the play mode is the replay's.
    // In a network battle each player commands his side, as the battle began.
    const auto ownPlay = [this](CCmdUI& ui) { ui.Enable(!IsWatching() && !InNetworkBattle()); };
    commands.On(ID_PLAY_HISTORICAL, [this] { OnPlayDialog(PLAY_HISTORICAL); }, ownPlay);
    commands.On(ID_PLAY_FREE, [this] { OnPlayDialog(PLAY_FREE); }, ownPlay);
    struct PlayItem
    {
        std::uint16_t id;
        int playType;
        int side;
    };
    constexpr PlayItem kPlayItems[] = {
        {ID_PLAY_HISTORICAL_UNION, PLAY_HISTORICAL, SIDE_UNION},
        {ID_PLAY_HISTORICAL_CONFEDERATE, PLAY_HISTORICAL, SIDE_CONFEDERATE},
        {ID_PLAY_HISTORICAL_BOTH, PLAY_HISTORICAL, SIDE_BOTH},
        {ID_PLAY_FREE_UNION, PLAY_FREE, SIDE_UNION},
        {ID_PLAY_FREE_CONFEDERATE, PLAY_FREE, SIDE_CONFEDERATE},
        {ID_PLAY_FREE_BOTH, PLAY_FREE, SIDE_BOTH},
    };
    for (const PlayItem& item : kPlayItems) {
        // The item is captured by value, since the table does not outlive the registration. Its
        // check mark needs both type and side to match: free play as Union does not tick
        // historical play as Union.
        commands.On(
            item.id, [this, item] { SetPlay(item.playType, item.side); },
            [this, item](CCmdUI& ui) {
                const PlayOptions& play = m_doc->GetPlayOptions();
                ui.SetCheck(play.playType == item.playType && play.side == item.side);
                ui.Enable(!IsWatching() && !InNetworkBattle());
            });
    }

    // Takes a pointer to a member of AppSettings, so one helper serves several switches. The
    // callbacks keep the member pointer by value and read g_app afresh.
    auto toggle = [&commands](std::uint16_t id, bool AppSettings::*option) {
        commands.On(
            id, [option] { g_app.*option = !(g_app.*option); }, [option](CCmdUI& ui) { ui.SetCheck(g_app.*option); });
    };
    toggle(ID_OPT_AUTO_ENTRENCH, &AppSettings::AutoEntr);
    toggle(ID_OPT_FIXED_ARTILLERY, &AppSettings::FixedArtillery);
    commands.On(
        ID_OPT_BATTLE_SOUNDS,
        [] {
            g_app.Sound = !g_app.Sound;
            // Silence at once; turning sounds on waits for the next battle sound.
            if (!g_app.Sound)
                host::BattleSounds().EnableBattleAmbience(false);
        },
        [](CCmdUI& ui) { ui.SetCheck(g_app.Sound); });
    commands.On(
        ID_OPT_DESCRIBE_HISTORY,
        [this] {
            // The switch starts from the battle's option, not from the stored setting, because a
            // loaded battle may differ from g_app. The result then goes to both.
            g_app.HistoricalNotes = !m_doc->GetPlayOptions().historicalNotes;
            PlayOptions play = m_doc->GetPlayOptions();
            play.historicalNotes = g_app.HistoricalNotes;
            m_doc->SetPlayOptions(play);
            if (g_app.HistoricalNotes)
                SetVisible(host::ToolWindow::FieldNotes, true);
        },
        [this](CCmdUI& ui) {
            ui.SetCheck(m_doc->GetPlayOptions().historicalNotes);
            ui.Enable(m_doc->GetPlayOptions().playType == PLAY_HISTORICAL && !IsWatching() && !InNetworkBattle());
        });
    for (const auto& [id, opponent] : {std::pair{ID_OPT_OPPONENT_CLASSIC, 0}, std::pair{ID_OPT_OPPONENT_HARD, 1}}) {
        commands.On(
            id,
            [this, opponent = opponent] {
                // Tested again at the moment of choosing, because the state may have changed since
                // the menu was last updated.
                if (CanChooseOpponent())
                    SetOpponent(opponent);
            },
            [this, opponent = opponent](CCmdUI& ui) {
                ui.SetCheck(m_doc->GetPlayOptions().opponent == opponent);
                ui.Enable(CanChooseOpponent());
            });
    }
    commands.On(
        ID_OPT_HISTORY_AUDIO, [] { g_app.HistoricalNotesAudio = !g_app.HistoricalNotesAudio; },
        [](CCmdUI& ui) {
            ui.SetCheck(g_app.HistoricalNotesAudio);
            ui.Enable(g_app.PlayType == PLAY_HISTORICAL);
        });
    commands.On(
        ID_DES_SHOW_ERRORS, [] { g_bShowErrors = !g_bShowErrors; }, [](CCmdUI& ui) { ui.SetCheck(g_bShowErrors); });
}

void CBrellhavenApp::RegisterDocumentCommands()
{
    CCommandRouter& commands = Commands();
    // This plain pointer may be captured because the document is destroyed after the frame, which
    // holds the router and its callbacks.
    CBrellhavenDoc* doc = m_doc.get();
    commands.On(
        ID_CMD_START,
        [this, doc] {
            // Either player's Start, Stop, Step and Speed act on both games at their turn.
            if (m_network && m_network->IsPlaying())
                m_network->GiveClockOrder(net::NetOrderKind::start);
            else
                doc->OnStart();
        },
        [doc](CCmdUI& ui) { ui.SetCheck(doc->GetClock().IsRunning()); });
    commands.On(
        ID_CMD_STOP,
        [this, doc] {
            if (m_network && m_network->IsPlaying())
                m_network->GiveClockOrder(net::NetOrderKind::stop);
            else
                doc->OnStop();
        },
        [doc](CCmdUI& ui) { ui.SetCheck(!doc->GetClock().IsRunning()); });
    commands.On(ID_CMD_STEP, [this, doc] {
        if (m_network && m_network->IsPlaying())
            m_network->GiveClockOrder(net::NetOrderKind::step);
        else
            doc->OnStep();
    });
    constexpr std::array<std::pair<std::uint16_t, std::int32_t>, 5> kSpeeds = {{
        {ID_SPEED_GRADUAL, SPEED_GRADUAL},
        {ID_SPEED_SLOW, SPEED_SLOW},
        {ID_SPEED_NORMAL, SPEED_NORMAL},
        {ID_SPEED_FAST, SPEED_FAST},
        {ID_SPEED_TURBO, SPEED_TURBO},
    }};
    for (const auto& [id, speed] : kSpeeds) {
        // While a replay is watched the speeds are the pace of its ticks; the battle keeps
        // the speeds it was played at.
        commands.On(
            id,
            [this, doc, speed] {
                // There are three paths: a network battle sends the speed as an order for both
                // games, a battle of one's own changes its clock, and a watched replay changes
                // only the timer interval.
                if (m_network && m_network->IsPlaying()) {
                    m_network->GiveClockOrder(net::NetOrderKind::speed, speed);
                    return;
                }
                if (!IsWatching()) {
                    doc->OnSpeed(speed);
                    return;
                }
                m_watchSpeed = speed;
                m_frame->SetPlaybackInterval(PlaybackInterval(speed));
                // The new interval takes effect with a new timer, so the timer is restarted at
                // once.
                doc->GetClock().StopTimer();
                doc->GetClock().StartTimer();
            },
            [this, doc, speed](CCmdUI& ui) {
                // Ticks the watcher's pace during a replay and the battle's chosen speed
                // otherwise, so the mark moves back by itself when the watching ends.
                ui.SetCheck((IsWatching() ? m_watchSpeed : doc->GetClock().GetChosenSpeed()) == speed);
            });
    }
    commands.On(
        ID_EDIT_UNDO,
        [this, doc] {
            // The map and statistics are refreshed only if something was really undone.
            if (doc->Undo() && m_view) {
                m_view->Invalidate();
                m_view->RefreshTroopStats();
            }
        },
        [this, doc](CCmdUI& ui) {
            std::string why;
            // CanUndo fills in the reason, which becomes the prompt. In a network battle it is not
            // called, so the prompt stays empty.
            ui.Enable(!InNetworkBattle() && doc->CanUndo(&why));
            ui.SetPrompt(why);
        });
    commands.On(
        ID_EDIT_REDO,
        [this, doc] {
            if (doc->Redo() && m_view) {
                m_view->Invalidate();
                m_view->RefreshTroopStats();
            }
        },
        [this, doc](CCmdUI& ui) {
            std::string why;
            ui.Enable(!InNetworkBattle() && doc->CanRedo(&why));
            ui.SetPrompt(why);
        });
    commands.On(
        ID_VIEW_FIELD_NOTES,
        [doc] { doc->OnToggleToolWindow(host::ToolWindow::FieldNotes); },
        [this](CCmdUI& ui) { ui.SetCheck(IsVisible(host::ToolWindow::FieldNotes)); });
    commands.On(
        ID_VIEW_TROOP_STATS,
        [doc] { doc->OnToggleToolWindow(host::ToolWindow::TroopStats); },
        [this](CCmdUI& ui) { ui.SetCheck(IsVisible(host::ToolWindow::TroopStats)); });
    commands.On(ID_HIST_BATTLE_SUMMARY, [this] { ShowBattleSummary(); });
    commands.On(ID_HIST_AFTER_ACTION, [this] { ShowAfterActionReport(*m_doc, m_frame.get(), false); });
    // The night and victory scenes open it from inside their own suspension of play.
    SetReportOpener([this](QWidget* scene) { ShowAfterActionReport(*m_doc, scene, true); });
    commands.On(ID_GAME_RESTART, [this] {
        m_doc->OnStop();
        OpenDocumentFile(FindGameFile(LoadResString(IDS_FIRST_GAME)));
    }, [this](CCmdUI& ui) { ui.Enable(!InNetworkBattle()); });
    commands.On(ID_DES_SET_TIME, [this] { OnSetDateTime(); }, [this](CCmdUI& ui) { ui.Enable(!InNetworkBattle()); });
    // The designer's resets start the morning of their day again from its scenario, as File
    // New does the first.
    constexpr std::pair<std::uint16_t, const char*> kResets[] = {
        {ID_DES_RESET_JULY1, "july1.brv"}, {ID_DES_RESET_JULY2, "july2.brv"}, {ID_DES_RESET_JULY3, "july3.brv"}};
    for (const auto& [id, scenario] : kResets)
        commands.On(
            id, [this, scenario = scenario] { OpenScenario(scenario); },
            [this](CCmdUI& ui) { ui.Enable(!InNetworkBattle()); });
}

void CBrellhavenApp::RegisterViewCommands()
{
    // The view and the frame are captured as plain pointers; both exist as long as the router that
    // holds these callbacks.
    CCommandRouter& commands = Commands();
    CBattleMapView* view = m_view;
    CMainFrame* frame = m_frame.get();
    for (std::uint16_t id : {ID_MAP_ANTIQUE, ID_MAP_TERRAIN, ID_TROOP_ICONS, ID_LARGE_TROOP_ICONS, ID_TROOP_LINES,
                             ID_TROOP_MOVEMENT, ID_SHOW_CASUALTIES, ID_COMBAT_ACTION, ID_COMBAT_ZONES,
                             ID_VIEW_GRID, ID_VIEW_TERRAIN, ID_VIEW_DEFENSE, ID_VIEW_MOVE_COST, ID_VIEW_OBJECTIVE}) {
        commands.On(
            id, [view, id] { view->OnDisplayCommand(id); },
            [this, view, id](CCmdUI& ui) {
                // An empty result means the command has no check state, so the mark is left as it
                // is.
                if (const std::optional<bool> checked = view->IsDisplayCommandChecked(id))
                    ui.SetCheck(*checked);
                // Combat Zones changes the battle's own options: the host's hold for both games.
                ui.Enable(id != ID_COMBAT_ZONES || !InNetworkBattle());
            });
    }
    // Zooming changes how large the frame may grow.
    commands.On(ID_ZOOM_IN, [view, frame] {
        view->OnZoomIn();
        frame->ApplySizeLimit();
    });
    commands.On(ID_ZOOM_OUT, [view, frame] {
        view->OnZoomOut();
        frame->ApplySizeLimit();
    });
    constexpr std::pair<std::uint16_t, int> kPans[] = {
        {ID_PAN_LEFT, PAN_LEFT}, {ID_PAN_UP, PAN_UP}, {ID_PAN_RIGHT, PAN_RIGHT}, {ID_PAN_DOWN, PAN_DOWN}};
    for (const auto& [id, direction] : kPans)
        commands.On(id, [view, direction = direction] { view->OnPan(direction); });
    constexpr std::pair<std::uint16_t, int> kLevels[] = {{ID_SELECT_BRIGADE, SELECT_BRIGADE},
                                                         {ID_SELECT_DIVISION, SELECT_DIVISION},
                                                         {ID_SELECT_CORPS, SELECT_CORPS},
                                                         {ID_SELECT_ARMY, SELECT_ARMY}};
    for (const auto& [id, level] : kLevels) {
        commands.On(
            id, [view, level = level] { view->SetSelectLevel(level); },
            [view, level = level](CCmdUI& ui) { ui.SetCheck(view->GetSelectLevel() == level); });
    }
    // A watched replay gives its own orders.
    const auto notWatching = [this](CCmdUI& ui) { ui.Enable(!IsWatching()); };
    // The orders below are barred only during a replay; in a network battle they stay available,
    // as each player commands his own side.
    commands.On(ID_CMD_ENTRENCH, [view] { view->OnEntrench(); }, notWatching);
    commands.On(
        ID_CMD_AIM,
        [this, view, frame] {
            // The selection is redrawn only when the dialog really gave an order.
            if (OrderAim(m_doc.get(), view->GetSelection(), frame))
                view->InvalidateSelection();
        },
        notWatching);
    commands.On(ID_SELECT_NAME, [this, view, frame] {
        CSelectByNameDlg dialog(m_doc.get(), &view->GetSelection(), frame);
        dialog.exec();
        // Cancel too: the map and the statistics show the selection as it now stands.
        view->Invalidate();
        view->RefreshTroopStats();
    });
    // The designer's pointer readouts: one at a time; choosing the one that is on turns it off.
    for (std::uint16_t id : {ID_DES_FRAME_COORDS, ID_DES_VIEW_COORDS, ID_DES_SCREEN_COORDS}) {
        // The command id doubles as the readout's state, with 0 for none. Choosing the active id
        // sets 0, and choosing another replaces it, so two readouts cannot be on together.
        commands.On(
            id, [view, id] { view->SetPointerReadout(view->GetPointerReadout() == id ? 0 : id); },
            [view, id](CCmdUI& ui) { ui.SetCheck(view->GetPointerReadout() == id); });
    }
    commands.On(
        ID_CMD_ENGAGE, [this, view, frame] { OrderEngagement(m_doc.get(), view->GetSelection(), frame); }, notWatching);
    commands.On(
        ID_CMD_DISENGAGE, [this, view, frame] { OrderDisengagement(m_doc.get(), view->GetSelection(), frame); },
        notWatching);
}

// --- shell services ------------------------------------------------------------

bool CBrellhavenApp::IsVisible(host::ToolWindow window) const
{
    // A window that has not been created yet counts as hidden, so commands may ask this at any
    // point of the start.
    switch (window) {
    case host::ToolWindow::FieldNotes: return m_fieldNotes && m_fieldNotes->isVisible();
    case host::ToolWindow::TroopStats: return m_troopStats && m_troopStats->isVisible();
    }
    return false;
}

// Does nothing for a window that does not exist yet.
void CBrellhavenApp::SetVisible(host::ToolWindow window, bool visible)
{
    if (window == host::ToolWindow::FieldNotes && m_fieldNotes)
        m_fieldNotes->setVisible(visible);
    if (window == host::ToolWindow::TroopStats && m_troopStats)
        m_troopStats->setVisible(visible);
}

// The close waits for the event loop, so the caller finishes its own work first. It is tied to the
// frame and is dropped if the frame goes before then.
void CBrellhavenApp::PostCloseRequest()
{
    QTimer::singleShot(0, m_frame.get(), [frame = m_frame.get()] { frame->close(); });
}

void CBrellhavenApp::NewGame()
{
    OnNewGame();
}

// --- information windows -------------------------------------------------------

void CBrellhavenApp::ShowUnitInfo(int brigade, int terrain, int level)
{
    // An index outside the brigade list opens no window; the negative test comes first, before the
    // conversion to an unsigned size.
    if (brigade < 0 || static_cast<std::size_t>(brigade) >= m_doc->GetBrigades().GetSize())
        return;
    CUnitInfoDlg dialog(*m_doc, brigade, terrain, level, m_frame.get());
    dialog.exec();
}

void CBrellhavenApp::ShowZoneInfo(int zone)
{
    // An unknown zone returns before play is suspended, so SuspendPlay and ResumePlay stay paired.
    const CWarZone* place = m_doc->GetBoard().GetZone(zone);
    if (!place)
        return;
    m_doc->SuspendPlay();
    {
        // The inner block destroys the dialog before the battle resumes.
        CZoneInfoDlg dialog(m_frame.get());
        dialog.SetZone(zone, place->GetName(), place->GetCasualties(0), place->GetCasualties(1),
                       m_doc->GetBoard().GetZoneKind(zone));
        dialog.exec();
    }
    m_doc->ResumePlay();
}

// The dialog starts from the clock's present date and time as text, and its texts go to the
// document only when accepted.
void CBrellhavenApp::OnSetDateTime()
{
    const CBattleTime now(m_doc->GetClock().GetTime());
    CSetTimeDlg dialog(ShortDateText(now), TimeText(now), m_frame.get());
    if (dialog.exec() == QDialog::Accepted)
        m_doc->SetDateTime(dialog.DateText(), dialog.TimeText());
}

void CBrellhavenApp::ShowBattleSummary()
{
    // The battle goes on behind the summary; only the map stops drawing.
    m_view->SuspendDrawing(true);
    {
        // Both sides' figures are gathered once, before the dialog opens. They stay as they were
        // then, although the battle goes on behind it.
        SideStats sides[2];
        for (int side = 0; side < 2; ++side)
            m_doc->GetBattleMgr().GetSideStats(m_doc->GetBrigades(), m_doc->GetBoard(), side, sides[side]);
        CBattleSummaryDlg dialog(BattleSummaryTexts(sides[0], sides[1]), m_frame.get());
        dialog.exec();
    }
    // Must match the call above on the way out, or the map would stay undrawn.
    m_view->SuspendDrawing(false);
}
