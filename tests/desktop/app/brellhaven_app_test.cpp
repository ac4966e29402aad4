/*
 * Runs the whole desktop program from the outside: a test starts it through a fixture, issues
 * commands by menu id, key press or dialog button, lets the battle clock tick, and then compares
 * the document, the status bar, the menu marks and the stored settings. Message boxes and file
 * dialogs are answered from lists that a test fills before the command that asks, and the
 * questions asked are recorded for checking. The play options live both in the global g_app and in
 * the document, so many tests check the two together. Tests that look at a second start close the
 * frame, call ExitInstance, drop the app and only then start again.
 */
#include "desktop/app_fixture.h"

#include "core/archive/archive.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/play_dialog.h"
#include "desktop/app/time_bar.h"
#include "desktop/app/window_helpers.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/info/troop_stats_dlg.h"
#include "desktop/present/presentations.h"
#include "desktop/present/video_dialog.h"
#include "desktop/view/view_input.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>
#include <functional>

namespace {

// Compared as a whole with the recorded message, so the two spaces after the full stop count.
const std::string kSavePrompt = "The current game has not been saved.  Do you wish to save it to a file?";

// Runs act on the next modal dialog that opens; until one is up, each attempt hands act on to
// the next.
void WhenModalAttempt(std::function<void(QWidget*)> act)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Runs inside the dialog's own event loop. The command that opened the dialog returns only
        // once act has closed it, so each act has to end with a click or key that does so.
        act(modal);
        return;
    }
    // There is no limit to the attempts: an act whose dialog does not open stays pending and is
    // handed to whichever modal window comes next. The lambda is mutable so that act can be moved
    // out of it; in a const lambda the move would turn into a copy.
    QTimer::singleShot(5, [act = std::move(act)]() mutable { WhenModalAttempt(std::move(act)); });
}

// Has to be called before the command that opens the dialog, because that command blocks until the
// dialog closes. The zero timer does nothing until an event loop runs, which is then the dialog's.
// Callers capture locals by reference, so the dialog must open and close while those locals are
// alive.
void WhenModalShown(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)]() mutable { WhenModalAttempt(std::move(act)); });
}

using StartUp = GameFixture;

TEST_F(StartUp, OpensTheFirstGameAndShowsJulyFirstAtEight)
{
    EXPECT_EQ(doc->GetPathName(), Path("july1.brv"));
    EXPECT_EQ(doc->GetBrigades().GetSize(), 118u);
    EXPECT_EQ(doc->GetClock().GetTime(), kBattleStart.GetTime());
    // The four leading spaces are part of the pane's text, here and in the other checks of the
    // date and time panes.
    EXPECT_EQ(frame->DatePaneText(), "    July 1");
    EXPECT_EQ(frame->TimePaneText(), "    8:00 AM");
    EXPECT_EQ(frame->TimeBar().GetMinutes(), 0);
    EXPECT_FALSE(doc->GetClock().IsRunning());
    EXPECT_TRUE(frame->HasTimer(doc->GetClock().GetTimerId()));
    EXPECT_EQ(frame->PromptPaneText(), "Ready");
    EXPECT_EQ(frame->windowTitle(), "1863: Brellhaven");
    EXPECT_TRUE(box.Calls().empty());
}

// A first game of another morning keeps its own time: the clock is set to the first morning
// before the game is opened, not over it afterwards.
using FirstGame = AppHarness;

TEST_F(FirstGame, OfAnotherMorningKeepsItsTime)
{
    const std::string scenario = std::string(BRV_BIN_DIR) + "/july3.brv";
    if (!QFile::exists(QString::fromStdString(scenario)))
        GTEST_SKIP() << "the scenarios are built with the game data";
    box.SetFallback(host::MsgAnswer::Yes);
    StartOptions options;
    options.firstGame = scenario;
    Start(options);
    // A fatal assertion inside Start leaves only Start, not this test. Without this check the
    // lines below could use a document that was not set up.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(doc->GetClock().GetTime(), CBattleTime::FromFields(2000, 7, 3, 8, 0)->GetTime());
    EXPECT_EQ(frame->DatePaneText(), "    July 3");
    EXPECT_EQ(frame->TimePaneText(), "    8:00 AM");
}

TEST_F(StartUp, TakesTheDesignersMenuAway)
{
    QStringList titles;
    for (QAction* popup : frame->menuBar()->actions())
        titles << popup->text();
    // The whole list is compared in order, so an added, missing or moved menu fails. The films
    // test depends on this order too: it fetches History as popup 9, counting from 0 at File.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Play", "&Command", "&Speed", "Se&lect", "&Map", "&View", "&Options",
                                   "&History", "&Help"}));
}

TEST_F(StartUp, PlacesTheFieldNotesWhereTheSettingsSay)
{
    CFieldNotesDlg* notes = app->GetFieldNotes();
    ASSERT_NE(notes, nullptr);
    // QRect takes left, top, width and height, while the settings hold edges. This place is
    // therefore stored as right 360 + 260 = 620 and bottom 100 + 350 = 450, the values
    // StoredPlaces expects to be written back.
    EXPECT_EQ(notes->PlaceRect(), QRect(360, 100, 260, 350));
    EXPECT_FALSE(notes->isVisible());
    EXPECT_EQ(notes->parentWidget(), frame);
}

TEST_F(StartUp, FindsTheFirstGameBesideTheProgramFromAnyFolder)
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("july1.brv");
    if (!QFile::exists(beside))
        GTEST_SKIP() << "the scenarios are built with the game data";
    QTemporaryDir elsewhere;
    // The new folder is empty, so the lookup cannot succeed there and has to fall back to the
    // program's folder. Copying a file of the same name into it afterwards shows which of the two
    // places wins.
    QDir::setCurrent(elsewhere.path());
    EXPECT_EQ(CBrellhavenApp::FindGameFile("july1.brv"), beside.toStdString());
    // The current folder comes first.
    QFile::copy(QString::fromStdString(Path("july1.brv")), QDir(elsewhere.path()).filePath("july1.brv"));
    EXPECT_EQ(CBrellhavenApp::FindGameFile("july1.brv"),
              QDir(elsewhere.path()).filePath("july1.brv").toStdString());
}

// Places stored by a game on another machine, or damaged: wrapping edges, a window far off
// every screen, one shrunk to nothing.
class StoredPlaces : public GameFixture
{
protected:
    // The settings have to be in the store before GameFixture::SetUp starts the program, since the
    // windows get their places during the start.
    void SetUp() override
    {
        // The width worked out from these edges does not fit in 32 bits: -2147483000 - 2147483000
        // = -4294966000, which wraps round to 1296. A check of the wrapped width alone would take
        // that for a usable window.
        store.Write("Display", "FNLeft", "2147483000");
        store.Write("Display", "FNRight", "-2147483000");
        store.Write("Display", "TSLeft", "-99999");
        store.Write("Display", "TSTop", "-99999");
        GameFixture::SetUp();
    }
};

TEST_F(StoredPlaces, ToolWindowsComeBackToTheirFirstPlaces)
{
    EXPECT_EQ(app->GetFieldNotes()->PlaceRect(), QRect(360, 100, 260, 350));
    EXPECT_EQ(app->GetTroopStats()->PlaceRect().topLeft(), QPoint(10, 100));

    // What is written back is the place the windows came to.
    frame->show();
    // The clock was never started, so the close goes through without the save question. The store
    // is read only after ExitInstance.
    EXPECT_TRUE(frame->close());
    app->ExitInstance();
    const std::pair<const char*, const char*> stored[] = {
        {"FNLeft", "360"}, {"FNTop", "100"}, {"FNRight", "620"}, {"FNBottom", "450"}, {"TSLeft", "10"}, {"TSTop", "100"},
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(store.Read("Display", key), value) << key;
}

using Clock = GameFixture;

TEST_F(Clock, StartRunsTicksAndTheStatusBarShowsTheNewTime)
{
    // The speed is set before the start so that the first change of the pane comes well within the
    // ten seconds allowed below. The wait runs the real event loop, unlike the tests that call
    // Tick themselves.
    Run(ID_SPEED_TURBO);
    frame->show();
    ASSERT_TRUE(Run(ID_CMD_START));
    EXPECT_TRUE(doc->GetClock().IsRunning());
    // The frame's own timer drives the clock, a battle minute a tick at this speed; the
    // status bar follows every ten minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->TimePaneText() != "    8:00 AM"; }, 10000));
    Run(ID_CMD_STOP);
    // The wait ends at the first change of the pane, and as the pane moves in steps of ten minutes
    // that first change must read 8:10.
    EXPECT_EQ(frame->TimePaneText(), "    8:10 AM");
    EXPECT_EQ(frame->DatePaneText(), "    July 1");
    EXPECT_GT(frame->TimeBar().GetMinutes(), 0);
}

TEST_F(Clock, TimeOnTheSecondDayMovesTheTimeBar)
{
    const auto t = CBattleTime::FromFields(2000, 7, 2, 10, 20);
    ASSERT_TRUE(t);
    frame->ShowTime("July 2", "10:20 AM", t->GetTime());
    EXPECT_EQ(frame->DatePaneText(), "    July 2");
    EXPECT_EQ(frame->TimePaneText(), "    10:20 AM");
    // The bar counts battle minutes from 8:00 on July 1. To 10:20 on July 2 is 26 hours and 20
    // minutes: 26 * 60 + 20 = 1580.
    EXPECT_EQ(frame->TimeBar().GetMinutes(), 1580);
}

TEST_F(Clock, KeysStartStopAndStep)
{
    frame->show();
    frame->activateWindow();
    // Key shortcuts work only in the active window, and activation may come later than the call
    // that asks for it, so the test waits before it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QWidget* target = frame->centralWidget();
    QTest::keyClick(target, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(doc->GetClock().IsRunning());
    // Ctrl+S stops the battle; it does not save.
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->GetClock().IsRunning());
    EXPECT_TRUE(files.saveAsked.empty());
    QTest::keyClick(target, Qt::Key_Return);
    // The key only puts the clock into its step state. The time moves at the next tick, after
    // which the clock stands still again.
    EXPECT_EQ(doc->GetClock().GetRunState(), CLOCK_STEP);
    const std::int32_t before = doc->GetClock().GetTime();
    Tick();
    EXPECT_GT(doc->GetClock().GetTime(), before);
    EXPECT_FALSE(doc->GetClock().IsRunning());
}

TEST_F(Clock, BothEnterKeysStepOnce)
{
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QWidget* target = frame->centralWidget();
    int steps = 0;
    // After the first key the clock is already in its step state, so the state alone could not
    // show that the second key did anything. Counting the executed commands does: each step
    // command adds 1, any other adds 0.
    QObject::connect(&frame->Commands(), &CCommandRouter::CommandExecuted, &frame->Commands(),
                     [&](std::uint16_t id) { steps += id == ID_CMD_STEP; });
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(doc->GetClock().GetRunState(), CLOCK_STEP);
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(steps, 2);
}

TEST_F(Clock, TicksAreDroppedWhileTheFrameSaysSo)
{
    Run(ID_CMD_START);
    const std::int32_t before = doc->GetClock().GetTime();
    // The clock has been started and is left alone, so the flag by itself makes the difference
    // between three ticks without effect and one that moves the time.
    frame->SetDropTicks(true);
    Tick(3);
    EXPECT_EQ(doc->GetClock().GetTime(), before);
    frame->SetDropTicks(false);
    Tick();
    EXPECT_GT(doc->GetClock().GetTime(), before);
}

using SaveQuestion = GameFixture;

TEST_F(SaveQuestion, AGameNeverStartedIsReplacedWithoutAQuestion)
{
    Run(ID_FILE_NEW);
    EXPECT_TRUE(box.Calls().empty());
    EXPECT_EQ(doc->GetPathName(), Path("july1.brv"));
}

// Each round plays a little, asks for a new game and gives one answer. Cancel keeps the game in
// hand, No drops it and reloads the scenario, and Yes goes on to the save-as dialog, whose own
// cancelling also keeps the game.
TEST_F(SaveQuestion, AppearsAfterStartAndHonoursItsThreeAnswers)
{
    struct Case
    {
        host::MsgAnswer answer;
        const char* saveAs;  // what the save-as dialog answers
        bool reloaded;
        bool savedFile;
    };
    // The row that writes kept.brv has to come last. The file stays in the folder, and the rows
    // before it expect that it does not exist.
    for (const Case c : {Case{host::MsgAnswer::Cancel, "", false, false},
                         Case{host::MsgAnswer::No, "", true, false},
                         Case{host::MsgAnswer::Yes, "", false, false},
                         Case{host::MsgAnswer::Yes, "kept.brv", true, true}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.answer) << " " << c.saveAs);
        Run(ID_CMD_START);
        Tick(12);
        Run(ID_CMD_STOP);
        const std::int32_t played = doc->GetClock().GetTime();
        // The time must have moved on from the start, or the comparison with kBattleStart below
        // could not tell a reloaded game from a kept one.
        ASSERT_GT(played, kBattleStart.GetTime());
        box.Clear();
        files.saveAsked.clear();
        // An empty name queues no answer, which the save-as dialog treats as cancelled.
        if (*c.saveAs)
            files.answers.push_back(Path(c.saveAs));
        box.Answer(c.answer);

        Run(ID_FILE_NEW);

        ASSERT_EQ(box.Calls().size(), 1u);
        EXPECT_EQ(box.Calls()[0].text, kSavePrompt);
        EXPECT_EQ(box.Calls()[0].buttons, host::MsgButtons::YesNoCancel);
        // Yes leads to the save-as dialog and not straight to a save, because the game in hand
        // came from a scenario, which is not written over.
        EXPECT_EQ(files.saveAsked.size(), c.answer == host::MsgAnswer::Yes ? 1u : 0u);
        EXPECT_EQ(doc->GetClock().GetTime() == kBattleStart.GetTime(), c.reloaded);
        EXPECT_EQ(QFile::exists(QString::fromStdString(Path("kept.brv"))), c.savedFile);
        if (!c.reloaded) {
            EXPECT_EQ(doc->GetClock().GetTime(), played);
            // The game in hand keeps its own file name.
            EXPECT_EQ(doc->GetPathName(), Path("july1.brv"));
        } else {
            EXPECT_FALSE(doc->IsModified());
        }
        // After a cancelled question the game still counts as changed. Clearing the flag lets this
        // second New reload the scenario without asking, so the next row begins from a fresh game
        // and no unexpected question uses up an answer.
        doc->SetModifiedFlag(false);
        Run(ID_FILE_NEW);
    }
}

TEST_F(SaveQuestion, ExitAsksToo)
{
    // Starting the clock is enough for the game to count as changed; no tick is needed before the
    // question appears.
    Run(ID_CMD_START);
    box.Answer(host::MsgAnswer::Cancel);
    frame->show();
    Run(ID_APP_EXIT);
    EXPECT_EQ(box.Calls().size(), 1u);
    EXPECT_TRUE(frame->isVisible());
}

using Files = GameFixture;

TEST_F(Files, SaveAndReloadGiveTheSameGame)
{
    Run(ID_CMD_START);
    Tick(30);
    Run(ID_CMD_STOP);
    const std::vector<std::uint8_t> played = doc->StoreGame();
    files.answers.push_back(Path("played.brv"));
    Run(ID_FILE_SAVE_AS);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), Path("played.brv"));

    // Going back to the scenario first makes sure that the time and bytes compared below come from
    // the file and not from the game still in memory.
    Run(ID_FILE_NEW);
    EXPECT_EQ(doc->GetClock().GetTime(), kBattleStart.GetTime());
    files.answers.push_back(Path("played.brv"));
    Run(ID_FILE_OPEN);
    EXPECT_EQ(files.openAsked, 1);
    EXPECT_EQ(doc->GetPathName(), Path("played.brv"));
    // Everything but the battle manager's counters, which a load starts afresh.
    const std::vector<std::uint8_t> reloaded = doc->StoreGame();
    CArchive counters;
    doc->GetBattleMgr().Serialize(counters);
    // A stored game begins with 18 bytes for the clock, followed by the battle manager's part.
    // That part's length is measured by storing the manager alone, and the comparison takes the
    // bytes before it and the bytes after it.
    const std::size_t clockBytes = 18;
    const std::size_t skipped = clockBytes + counters.GetBytes().size();
    // The sizes must agree before the comparisons below, because std::equal with three iterators
    // reads the second range as far as the first one goes, without knowing its end.
    ASSERT_EQ(reloaded.size(), played.size());
    EXPECT_TRUE(std::equal(played.begin(), played.begin() + clockBytes, reloaded.begin()));
    EXPECT_TRUE(std::equal(played.begin() + static_cast<std::ptrdiff_t>(skipped), played.end(),
                           reloaded.begin() + static_cast<std::ptrdiff_t>(skipped)));
    EXPECT_EQ(frame->TimePaneText().toStdString(), "    " + doc->GetClock().FormatTime());
    EXPECT_TRUE(box.Calls().empty());
}

// Save on a game that came from a scenario turns into save-as. Once the game has a file of its
// own, Save writes there directly, so the count of save dialogs stays at 2 for three saves: one
// cancelled, one answered, one not asked.
TEST_F(Files, SaveNeverOverwritesAScenario)
{
    Run(ID_CMD_START);
    Tick(6);
    const QByteArray scenario = [&] {
        QFile f(QString::fromStdString(Path("july1.brv")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Cancelled: nothing written anywhere.
    Run(ID_FILE_SAVE);
    ASSERT_EQ(files.saveAsked.size(), 1u);
    QFile f(QString::fromStdString(Path("july1.brv")));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), scenario);
    EXPECT_TRUE(doc->IsModified());

    files.answers.push_back(Path("mine.brv"));
    Run(ID_FILE_SAVE);
    EXPECT_EQ(doc->GetPathName(), Path("mine.brv"));
    // Its own file is saved without a question.
    Run(ID_CMD_START);
    Run(ID_FILE_SAVE);
    EXPECT_EQ(files.saveAsked.size(), 2u);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Files, SaveAsOffersNoScenarioAndRefusesOne)
{
    Run(ID_CMD_START);
    Tick(6);
    Run(ID_CMD_STOP);
    auto scenarioBytes = [&] {
        QFile f(QString::fromStdString(Path("july1.brv")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray scenario = scenarioBytes();
    // The answers are used in order: the first is refused with a message, and the dialog then
    // opens a second time within the same command and takes the second. That is why one command
    // records two save dialogs and one message box.
    files.answers = {Path("july1.brv"), Path("mine.brv")};
    Run(ID_FILE_SAVE_AS);
    // The game came from the scenario: no file is offered, so the dialog starts in
    // the player's folder; the scenario typed in is refused and the dialog asks again.
    EXPECT_EQ(files.saveAsked, (std::vector<std::string>{"", ""}));
    ASSERT_EQ(box.Calls().size(), 1u);
    // Searching backwards from position 0 can match only at the very beginning, so a result of 0
    // means that the text starts with these words. The rest of the message is left open.
    EXPECT_EQ(box.Calls()[0].text.rfind("\"july1.brv\" is one of the battle's scenarios", 0), 0u);
    EXPECT_EQ(scenarioBytes(), scenario);
    EXPECT_EQ(doc->GetPathName(), Path("mine.brv"));
    ASSERT_FALSE(app->GetRecentFiles().empty());
    EXPECT_EQ(app->GetRecentFiles().front(), Path("mine.brv"));
    Run(ID_FILE_SAVE_AS);
    EXPECT_EQ(files.saveAsked.back(), Path("mine.brv"));
}

TEST_F(Files, AnOpenCancelledAtTheDialogKeepsTheGamesName)
{
    Run(ID_FILE_OPEN);
    EXPECT_EQ(files.openAsked, 1);
    EXPECT_EQ(doc->GetPathName(), Path("july1.brv"));
}

TEST_F(Files, NewReloadsTheScenarioEvenWhenItIsTheCurrentFile)
{
    // Moving the clock off the start makes a reload visible: New puts the time back, while the
    // restart further down leaves the moved time as it is.
    doc->GetClock().SetTime(kBattleStart.GetTime() + 3600);
    Run(ID_FILE_NEW);
    EXPECT_EQ(doc->GetClock().GetTime(), kBattleStart.GetTime());
    // The restart command takes an open scenario as already open.
    doc->GetClock().SetTime(kBattleStart.GetTime() + 3600);
    Run(ID_GAME_RESTART);
    EXPECT_EQ(doc->GetClock().GetTime(), kBattleStart.GetTime() + 3600);
}

using Options = GameFixture;

TEST_F(Options, CheckMarksFollowThePlayModeAndOptions)
{
    const std::uint16_t playItems[] = {ID_PLAY_HISTORICAL_UNION, ID_PLAY_HISTORICAL_CONFEDERATE,
                                       ID_PLAY_HISTORICAL_BOTH,  ID_PLAY_FREE_UNION,
                                       ID_PLAY_FREE_CONFEDERATE, ID_PLAY_FREE_BOTH};
    CCommandRouter& commands = frame->Commands();
    for (std::uint16_t chosen : playItems) {
        commands.Action(chosen)->trigger();
        for (std::uint16_t item : playItems)
            EXPECT_EQ(commands.Action(item)->isChecked(), item == chosen) << chosen << " " << item;
        // Depends on the numeric order of the command ids: the three historical ones must not lie
        // above ID_PLAY_HISTORICAL_BOTH, and the free ones must.
        const bool historical = chosen <= ID_PLAY_HISTORICAL_BOTH;
        EXPECT_EQ(commands.Action(ID_OPT_DESCRIBE_HISTORY)->isEnabled(), historical);
    }
    // The loop ended with the last entry of playItems, free play with both sides, so these are the
    // values it must have left.
    EXPECT_EQ(g_app.PlayType, PLAY_FREE);
    EXPECT_EQ(g_app.Side, SIDE_BOTH);

    struct Toggle
    {
        std::uint16_t id;
        // A pointer to the member of g_app that the item switches, so that one loop can read and
        // check three different options.
        bool AppSettings::*option;
    };
    for (const Toggle t : {Toggle{ID_OPT_AUTO_ENTRENCH, &AppSettings::AutoEntr},
                           Toggle{ID_OPT_FIXED_ARTILLERY, &AppSettings::FixedArtillery},
                           Toggle{ID_OPT_BATTLE_SOUNDS, &AppSettings::Sound}}) {
        // The starting value is read and not assumed, so the check holds whether an option is on
        // or off by default.
        const bool before = g_app.*t.option;
        EXPECT_EQ(commands.Action(t.id)->isChecked(), before);
        commands.Action(t.id)->trigger();
        EXPECT_EQ(g_app.*t.option, !before);
        EXPECT_EQ(commands.Action(t.id)->isChecked(), !before);
    }

    commands.Action(ID_SPEED_FAST)->trigger();
    EXPECT_EQ(doc->GetClock().GetSpeed(), SPEED_FAST);
    for (std::uint16_t id : {ID_SPEED_GRADUAL, ID_SPEED_SLOW, ID_SPEED_NORMAL, ID_SPEED_FAST, ID_SPEED_TURBO})
        EXPECT_EQ(commands.Action(id)->isChecked(), id == ID_SPEED_FAST);
    commands.Action(ID_CMD_START)->trigger();
    EXPECT_TRUE(commands.Action(ID_CMD_START)->isChecked());
    EXPECT_FALSE(commands.Action(ID_CMD_STOP)->isChecked());
}

TEST_F(Options, LargeTroopIconsIsOffAtFirstAndKeptWithTheSettings)
{
    CCommandRouter& commands = frame->Commands();
    commands.UpdateAll();
    QAction* item = commands.Action(ID_LARGE_TROOP_ICONS);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(app->GetView()->IsShowingLargeIcons());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(app->GetView()->IsShowingLargeIcons());

    // Without this the close could stop at the save question and the settings would not be
    // written.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(frame->close());
    app->ExitInstance();
    EXPECT_EQ(store.Read("Display", "LargeTroopIcons"), "ON");

    // The next start shows them large again.
    app.reset();
    // The references commands and item belong to the first run's frame, so from here the router is
    // fetched from frame again.
    StartOptions options;
    options.showMaximized = false;
    Start(options);
    frame->Commands().UpdateAll();
    EXPECT_TRUE(frame->Commands().Action(ID_LARGE_TROOP_ICONS)->isChecked());
    EXPECT_TRUE(app->GetView()->IsShowingLargeIcons());
}

TEST_F(Options, DescribeHistoryShowsTheFieldNotes)
{
    // The option is held twice, in g_app and in the document's play options. Both are switched off
    // first, so that the one command has to switch both on.
    g_app.HistoricalNotes = false;
    PlayOptions play = doc->GetPlayOptions();
    play.historicalNotes = false;
    doc->SetPlayOptions(play);
    frame->show();
    Run(ID_OPT_DESCRIBE_HISTORY);
    EXPECT_TRUE(g_app.HistoricalNotes);
    EXPECT_TRUE(doc->GetPlayOptions().historicalNotes);
    EXPECT_TRUE(app->GetFieldNotes()->isVisible());
}

TEST_F(Options, PlayDialogsSetTheSideAndEscapeMeansBoth)
{
    struct Case
    {
        std::uint16_t command;
        int press;  // radio button id, or 0 for Escape
        int playType;
        int side;
    };
    for (const Case c : {Case{ID_PLAY_HISTORICAL, 0, PLAY_HISTORICAL, SIDE_BOTH},
                         Case{ID_PLAY_FREE, IDC_SIDE_CONFEDERATE, PLAY_FREE, SIDE_CONFEDERATE},
                         Case{ID_PLAY_HISTORICAL, IDC_SIDE_UNION, PLAY_HISTORICAL, SIDE_UNION},
                         Case{ID_PLAY_FREE, 0, PLAY_FREE, SIDE_BOTH}}) {
        // Union is set before each dialog for two reasons: the Union button must come up
        // preselected, and in the Escape rows the expected SIDE_BOTH can then only come from the
        // dialog, not from a side left over.
        g_app.Side = SIDE_UNION;
        QString title;
        bool preselected = false;
        WhenModalShown([&, c](QWidget* dialog) {
            title = dialog->windowTitle();
            preselected = static_cast<QRadioButton*>(GetControl(dialog, IDC_SIDE_UNION))->isChecked();
            if (c.press == 0) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            static_cast<QRadioButton*>(GetControl(dialog, c.press))->click();
            static_cast<QAbstractButton*>(GetControl(dialog, 1))->click();
        });
        // Returns only after the dialog has closed, so title and preselected have been filled in
        // by the time they are checked.
        Run(c.command);
        EXPECT_EQ(title, c.playType == PLAY_FREE ? "Free Play" : "Historical Play");
        EXPECT_TRUE(preselected);
        EXPECT_EQ(g_app.PlayType, c.playType);
        EXPECT_EQ(g_app.Side, c.side);
    }
}

// The computer's commander can be chosen only while it commands one side: in free play with
// one side, not in historical play, not with both sides the player's. The check mark shows the
// battle's commander in every mode.
TEST_F(Options, OpponentItemsFollowThePlayMode)
{
    CCommandRouter& commands = frame->Commands();
    struct Case
    {
        std::uint16_t play;
        bool choosable;
    };
    for (const Case c : {Case{ID_PLAY_FREE_UNION, true}, Case{ID_PLAY_HISTORICAL_UNION, false},
                         Case{ID_PLAY_FREE_CONFEDERATE, true}, Case{ID_PLAY_FREE_BOTH, false},
                         Case{ID_PLAY_HISTORICAL_CONFEDERATE, false}, Case{ID_PLAY_HISTORICAL_BOTH, false}}) {
        ASSERT_TRUE(Run(c.play));
        commands.UpdateAll();
        for (std::uint16_t id : {ID_OPT_OPPONENT_CLASSIC, ID_OPT_OPPONENT_HARD})
            EXPECT_EQ(commands.Action(id)->isEnabled(), c.choosable) << c.play << " " << id;
        // A disabled item changes nothing, even when asked directly.
        EXPECT_EQ(Run(ID_OPT_OPPONENT_HARD), c.choosable) << c.play;
        // An opponent of 1 is the Hard commander, 0 the classic one. In the rows where the item is
        // disabled the value must stay at the 0 that the row before left.
        EXPECT_EQ(doc->GetPlayOptions().opponent, c.choosable ? 1 : 0) << c.play;
        EXPECT_EQ(g_app.Opponent, c.choosable ? 1 : 0) << c.play;
        commands.UpdateAll();
        EXPECT_EQ(commands.Action(ID_OPT_OPPONENT_HARD)->isChecked(), c.choosable) << c.play;
        EXPECT_EQ(commands.Action(ID_OPT_OPPONENT_CLASSIC)->isChecked(), !c.choosable) << c.play;
        // Puts the classic commander back while the item can still be used. Otherwise the next row
        // would begin with Hard and its expected 0 would not hold.
        if (c.choosable) {
            ASSERT_TRUE(Run(ID_OPT_OPPONENT_CLASSIC));
        }
    }

    // The commander chosen stays the battle's through a change of side and shows in historical
    // play, where nobody uses it.
    ASSERT_TRUE(Run(ID_PLAY_FREE_UNION));
    ASSERT_TRUE(Run(ID_OPT_OPPONENT_HARD));
    ASSERT_TRUE(Run(ID_PLAY_FREE_CONFEDERATE));
    ASSERT_TRUE(Run(ID_PLAY_HISTORICAL_BOTH));
    commands.UpdateAll();
    EXPECT_TRUE(commands.Action(ID_OPT_OPPONENT_HARD)->isChecked());
    EXPECT_FALSE(commands.Action(ID_OPT_OPPONENT_HARD)->isEnabled());
    EXPECT_EQ(doc->GetPlayOptions().opponent, 1);
}

// Hard chosen from the menu while the battle runs: the computer's side stays with its classic
// commander until the next phase 0, the change is an order of the log there, and the settings
// keep it for the next start.
TEST_F(Options, HardFromTheMenuCommandsTheComputersSideFromTheNextPhaseZero)
{
    ASSERT_TRUE(Run(ID_PLAY_FREE_UNION));
    ASSERT_TRUE(Run(ID_CMD_START));
    // Just past a phase 0.
    Tick(1);
    // Ticks on to phase 1 from wherever the clock stands. The limit of six, one full round of
    // phases 0 to 5, ends the loop even if phase 1 does not come.
    for (int i = 0; i < 6 && doc->GetClock().GetPhase() != 1; ++i)
        Tick();
    ASSERT_EQ(doc->GetClock().GetPhase(), 1);
    ASSERT_EQ(doc->GetOpponent(SIDE_CONFEDERATE), Opponent::classic);
    const std::size_t logged = doc->GetOrderLog().entries.size();

    ASSERT_TRUE(Run(ID_OPT_OPPONENT_HARD));
    EXPECT_EQ(doc->GetPlayOptions().opponent, 1);
    // Five ticks lead from phase 1 through 2, 3, 4 and 5 to phase 0, and the classic commander
    // must still be in place after each of them. Arriving at phase 0 does not make the change; the
    // tick that starts from there does.
    for (int phase = 1; phase < 6; ++phase) {
        Tick();
        EXPECT_EQ(doc->GetOpponent(SIDE_CONFEDERATE), Opponent::classic) << "after phase " << phase;
        EXPECT_FALSE(doc->IsHardSide(SIDE_CONFEDERATE)) << "after phase " << phase;
    }
    ASSERT_EQ(doc->GetClock().GetPhase(), 0);
    Tick();
    EXPECT_EQ(doc->GetOpponent(SIDE_CONFEDERATE), Opponent::hard);
    EXPECT_TRUE(doc->IsHardSide(SIDE_CONFEDERATE));
    EXPECT_EQ(doc->GetOpponent(SIDE_UNION), Opponent::classic);

    // One change of options in the log, with the Hard commander in it.
    const std::vector<OrderEntry>& entries = doc->GetOrderLog().entries;
    ASSERT_GT(entries.size(), logged);
    int options = 0;
    // Starts at the length noted before the choice, so orders logged earlier, such as options from
    // the start of the battle, are not counted.
    for (std::size_t i = logged; i < entries.size(); ++i) {
        if (entries[i].kind != OrderKind::options)
            continue;
        ++options;
        EXPECT_EQ(entries[i].options.opponent, 1);
        EXPECT_EQ(entries[i].options.side, SIDE_UNION);
    }
    EXPECT_EQ(options, 1);

    doc->SetModifiedFlag(false);
    ASSERT_TRUE(frame->close());
    app->ExitInstance();
    EXPECT_EQ(store.Read("Options", "Opponent"), "1");
    app.reset();
    StartOptions again;
    again.showMaximized = false;
    Start(again);
    EXPECT_EQ(g_app.Opponent, 1);
    EXPECT_EQ(doc->GetPlayOptions().opponent, 1);
    frame->Commands().UpdateAll();
    EXPECT_TRUE(frame->Commands().Action(ID_OPT_OPPONENT_HARD)->isChecked());
    // The item is enabled only in free play with one side, so this also shows that the play mode
    // came back with the settings.
    EXPECT_TRUE(frame->Commands().Action(ID_OPT_OPPONENT_HARD)->isEnabled());
}

// The free-play dialog's opponent: preselected as the battle's, disabled while Both is chosen,
// taken for one side and left as it was for both. The historical-play dialog has none.
TEST_F(Options, FreePlayDialogChoosesTheOpponentForOneSideOnly)
{
    struct Case
    {
        int side;      // radio button pressed, or 0 for Escape
        int opponent;  // radio button pressed, or 0 for none
        int expectSide;
        int expectOpponent;
    };
    // The rows build on each other, as each dialog starts with the opponent the last one left.
    // Hard is chosen in the first, kept through Escape and through a row that presses no opponent
    // button, and given up in the fourth. In the last, Hard is pressed while Both is chosen; the
    // disabled button ignores the click and the opponent stays 0.
    for (const Case c : {Case{IDC_SIDE_UNION, IDC_OPPONENT_HARD, SIDE_UNION, 1},
                         Case{0, 0, SIDE_BOTH, 1},
                         Case{IDC_SIDE_CONFEDERATE, 0, SIDE_CONFEDERATE, 1},
                         Case{IDC_SIDE_CONFEDERATE, IDC_OPPONENT_CLASSIC, SIDE_CONFEDERATE, 0},
                         Case{IDC_SIDE_BOTH, IDC_OPPONENT_HARD, SIDE_BOTH, 0}}) {
        const int before = doc->GetPlayOptions().opponent;
        bool preselected = false;
        bool enabledForOne = false;
        bool disabledForBoth = false;
        WhenModalShown([&, c](QWidget* dialog) {
            auto* classic = static_cast<QRadioButton*>(GetControl(dialog, IDC_OPPONENT_CLASSIC));
            auto* hard = static_cast<QRadioButton*>(GetControl(dialog, IDC_OPPONENT_HARD));
            ASSERT_TRUE(classic && hard);
            preselected = (before == 1 ? hard : classic)->isChecked();
            // Clicks through one side and then both, only to see the opponent buttons switch on
            // and off. The row's own choice is made after that, so these clicks do not affect the
            // result.
            static_cast<QRadioButton*>(GetControl(dialog, IDC_SIDE_UNION))->click();
            enabledForOne = classic->isEnabled() && hard->isEnabled();
            static_cast<QRadioButton*>(GetControl(dialog, IDC_SIDE_BOTH))->click();
            disabledForBoth = !classic->isEnabled() && !hard->isEnabled();
            if (c.side == 0) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            static_cast<QRadioButton*>(GetControl(dialog, c.side))->click();
            if (c.opponent != 0)
                static_cast<QRadioButton*>(GetControl(dialog, c.opponent))->click();
            static_cast<QAbstractButton*>(GetControl(dialog, 1))->click();
        });
        Run(ID_PLAY_FREE);
        EXPECT_TRUE(preselected) << c.side;
        EXPECT_TRUE(enabledForOne) << c.side;
        EXPECT_TRUE(disabledForBoth) << c.side;
        EXPECT_EQ(doc->GetPlayOptions().playType, PLAY_FREE);
        EXPECT_EQ(doc->GetPlayOptions().side, c.expectSide);
        EXPECT_EQ(doc->GetPlayOptions().opponent, c.expectOpponent) << c.side << " " << c.opponent;
        EXPECT_EQ(g_app.Opponent, c.expectOpponent) << c.side << " " << c.opponent;
    }

    bool none = false;
    WhenModalShown([&](QWidget* dialog) {
        // GetControl gives null for an id the dialog does not have, which is how the missing
        // buttons are recognised.
        none = !GetControl(dialog, IDC_OPPONENT_CLASSIC) && !GetControl(dialog, IDC_OPPONENT_HARD);
        static_cast<QAbstractButton*>(GetControl(dialog, 1))->click();
    });
    Run(ID_PLAY_HISTORICAL);
    EXPECT_TRUE(none);
}

using Films = GameFixture;

// Each item of History > Films shows its film over its still while the battle stands still.
TEST_F(Films, EachItemOfTheFilmsMenuShowsItsFilmWithThePlayStopped)
{
    frame->show();
    QMenu* history = frame->Popup(9);
    ASSERT_NE(history, nullptr);
    // The films are expected as the last entry of the History menu, so an item added after them
    // would break this lookup.
    QMenu* films = history->actions().back()->menu();
    ASSERT_NE(films, nullptr);
    const std::pair<const char*, const char*> expected[] = {
        {"VBG_TERT.BMP", "TERRAIN.AVI"},  {"VBG_ARTL.BMP", "ART.AVI"},      {"VBG_RIFL.BMP", "RIFLES.AVI"},
        {"VBG_NIT1.BMP", "ENDDAY1.AVI"},  {"VBG_NIT2.BMP", "ENDDAY2.AVI"}, {"VBG_NIT3.BMP", "ENDDAY3.AVI"},
        {"VBG_BHRV.BMP", "MAKEBH.AVI"},
    };
    ASSERT_EQ(films->actions().size(), 7);
    Run(ID_CMD_START);
    ASSERT_TRUE(doc->GetClock().IsRunning());
    for (int i = 0; i < 7; ++i) {
        std::string picture, video;
        // Begins as true so that the check below fails if the dialog's callback did not get as far
        // as reading the clock.
        bool clockRan = true;
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = dynamic_cast<CVideoDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            picture = dialog->GetPicture();
            video = dialog->GetVideo();
            clockRan = doc->GetClock().IsRunning();
            QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->CloseRect().center());
        });
        QAction* item = films->actions()[i];
        frame->Commands().UpdateAll();
        ASSERT_TRUE(item->isEnabled()) << i;
        item->trigger();
        EXPECT_EQ(picture, expected[i].first);
        EXPECT_EQ(video, expected[i].second);
        EXPECT_FALSE(clockRan) << video;
        EXPECT_TRUE(doc->GetClock().IsRunning()) << video;  // and on again afterwards
    }
    Run(ID_CMD_STOP);
}

using Exit = GameFixture;

TEST_F(Exit, RecordsTheFieldNotesPlaceAndVisibilityEvenWhenTheCloseIsCancelled)
{
    frame->show();
    CFieldNotesDlg* notes = app->GetFieldNotes();
    notes->show();
    notes->MoveToPlace(QRect(50, 60, 300, 200));
    Run(ID_CMD_START);
    box.Answer(host::MsgAnswer::Cancel);
    EXPECT_FALSE(frame->close());
    // The place is taken over into g_app as soon as the close is tried, before the question is
    // answered. The right and bottom edges are left plus width and top plus height, 50 + 300 = 350
    // and 60 + 200 = 260, not QRect's own right() and bottom(), which are one less.
    EXPECT_EQ(g_app.FNLeft, 50);
    EXPECT_EQ(g_app.FNTop, 60);
    EXPECT_EQ(g_app.FNRight, 350);
    EXPECT_EQ(g_app.FNBottom, 260);
    EXPECT_TRUE(g_app.ShowFieldNotes);

    // Hidden after the first attempt had recorded the window as shown, so the OFF read below
    // proves that the second close records it anew.
    notes->hide();
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(frame->close());
    app->ExitInstance();
    EXPECT_EQ(store.Read("Display", "ShowFieldNotes"), "OFF");
    EXPECT_EQ(store.Read("Display", "FNLeft"), "50");
    EXPECT_EQ(store.Read("Recent File List", "File1"), Path("july1.brv"));
}

TEST_F(Exit, ClosesTheHelpWithTheFrameButNotWhenCancelled)
{
    frame->show();
    Run(ID_HELP_CONTENTS);
    QWidget* help = app->GetPresentations()->GetHelpWindow();
    ASSERT_TRUE(help && help->isVisible());
    Run(ID_CMD_START);
    box.Answer(host::MsgAnswer::Cancel);
    Run(ID_APP_EXIT);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(help->isVisible());

    // The cancelled exit left the game changed, so the question comes a second time. No lets the
    // program close without saving, and the help window, which is separate from the frame, has to
    // go with it.
    box.Answer(host::MsgAnswer::No);
    Run(ID_APP_EXIT);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(help->isVisible());
}

}  // namespace
