/*
 * Checks how a battle is chosen: the New Battle dialog, the settings that remember its choice, and
 * the window layout and question of a first start. The dialog is modal, so a test first queues a
 * handler with WhenNewBattleUp() and then runs the command that opens it; the handler reads or
 * sets the choice from inside the dialog's event loop. A choice travels from the dialog to the
 * document's play options, to g_app and to the settings store, and the tests look at each of
 * these. The dialog's texts, the remembered choice and the layout sums are also tested without
 * starting the game.
 */
#include "desktop/app_fixture.h"

#include "core/game/settings.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/first_start.h"
#include "desktop/app/new_battle_dialog.h"
#include "desktop/app/window_helpers.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/info/troop_stats_dlg.h"
#include "desktop/view/view_input.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// Runs act on the New Battle dialog once it is up (it may come from a queued call). The
// attempts end with context, so none of them outlives the test that made them.
void WhenNewBattleUp(QObject* context, std::function<void(CNewBattleDlg&)> act, int attempts = 400)
{
    // Qt drops the timer when context is destroyed, so act may hold references to locals that live
    // at least as long as context is in use. With attempts at 400 the tries go on for about two
    // seconds, 5 ms apart, and then end quietly; a test that needs act to have run must check that
    // itself.
    QTimer::singleShot(5, context, [context, act = std::move(act), attempts]() mutable {
        if (auto* dialog = qobject_cast<CNewBattleDlg*>(QApplication::activeModalWidget())) {
            act(*dialog);
            // An act that merely looks leaves the dialog open; rejecting it lets the blocked
            // caller go on.
            if (dialog->isVisible())
                dialog->reject();
        } else if (QApplication::activeModalWidget()) {
            // Some other dialog is in the way. It is dismissed so that the test doesn't hang, and
            // the attempts end without running act.
            static_cast<QDialog*>(QApplication::activeModalWidget())->reject();
        } else if (attempts > 0) {
            WhenNewBattleUp(context, std::move(act), attempts - 1);
        }
    });
}

void Accept(CNewBattleDlg& dialog)
{
    // Clicking the button takes the player's path through the dialog, where a call to accept()
    // would pass the button by.
    static_cast<QAbstractButton*>(GetControl(&dialog, 1))->click();
}

bool ScenariosBuilt()
{
    return QFile::exists(QString(BRV_BIN_DIR) + "/july2.brv") && QFile::exists(QString(BRV_BIN_DIR) + "/july3.brv");
}

// Nine briefings, three days by three sides, whose texts name their own day and side. A wrong
// lookup therefore shows in the text: day 2 with side 1 must read "Morning 2 for side 1".
CBriefings TestBriefings()
{
    std::string text;
    for (int day = 1; day <= 3; ++day)
        for (int side = 0; side < 3; ++side)
            text += BriefingHeader(day, side) + "\nMorning " + std::to_string(day) + " for side " +
                    std::to_string(side) + "\n";
    return CBriefings::Parse(text, "test");
}

using NewBattle = GameFixture;

// What the dialog chooses is the battle that opens, and the next dialog offers it again.
TEST_F(NewBattle, TheChoiceOpensItsMorningWithItsPlaySideAndOpponentAndIsRemembered)
{
    if (!ScenariosBuilt())
        GTEST_SKIP() << "the scenarios are built with the game data";
    const NewBattleChoice cases[] = {
        {2, PLAY_FREE, SIDE_CONFEDERATE, 1},
        {3, PLAY_HISTORICAL, SIDE_BOTH, 0},
        {1, PLAY_FREE, SIDE_UNION, 0},
    };
    // What the first dialog should offer is worked out by the same function the game's settings go
    // through; after that, each case expects the choice before it.
    NewBattleChoice previous = RememberedChoice(store, g_app, IsFirstStart(store));
    for (const NewBattleChoice& c : cases) {
        SCOPED_TRACE(c.day);
        NewBattleChoice offered;
        WhenNewBattleUp(app.get(), [&](CNewBattleDlg& dialog) {
            // Read before SetChoice() overwrites it, as this is what the dialog offered by itself.
            offered = dialog.Choice();
            dialog.SetChoice(c);
            Accept(dialog);
        });
        ASSERT_TRUE(Run(ID_FILE_NEW_BATTLE));
        EXPECT_EQ(offered, previous);
        EXPECT_EQ(QFileInfo(QString::fromStdString(doc->GetPathName())).fileName().toStdString(),
                  ScenarioOfDay(c.day));
        EXPECT_EQ(CBattleTime(doc->GetClock().GetTime()).GetDay(), c.day);
        const PlayOptions& play = doc->GetPlayOptions();
        EXPECT_EQ(play.playType, c.playType);
        EXPECT_EQ(play.side, c.side);
        EXPECT_EQ(play.opponent, c.opponent);
        EXPECT_EQ(g_app.PlayType, c.playType);
        EXPECT_EQ(g_app.Side, c.side);
        EXPECT_EQ(g_app.Opponent, c.opponent);
        // Kept at once, not only at exit.
        EXPECT_EQ(store.GetInt("Options", "Morning", 0), c.day);
        // The fallback of -1, like the 0 for the morning, is no valid value, so a key that was
        // never written fails the test instead of passing as a default.
        EXPECT_EQ(store.GetInt("Options", "PlayType", -1), c.playType);
        EXPECT_EQ(store.GetInt("Options", "Side", -1), c.side);
        EXPECT_EQ(store.GetInt("Options", "Opponent", -1), c.opponent);
        previous = c;
    }

    // A later start offers the last choice again.
    doc->SetModifiedFlag(false);
    // The modified flag is cleared first, so the close has no unsaved changes to deal with. The
    // old app is gone before Start() builds a new one on the same store, which is the one thing
    // that carries the choice over.
    ASSERT_TRUE(frame->close());
    app->ExitInstance();
    app.reset();
    Start(HowToStart());
    ASSERT_FALSE(HasFatalFailure());
    NewBattleChoice offered;
    WhenNewBattleUp(app.get(), [&](CNewBattleDlg& dialog) { offered = dialog.Choice(); });
    // The handler only reads, so WhenNewBattleUp() rejects the dialog, and a rejected dialog makes
    // OnNewBattle() return false.
    EXPECT_FALSE(app->OnNewBattle());
    EXPECT_EQ(offered, cases[2]);
}

TEST_F(NewBattle, CancelLeavesTheBattleInHand)
{
    // Copies, not references, since they are compared after the dialog has had its chance to
    // change the document.
    const std::string path = doc->GetPathName();
    const PlayOptions play = doc->GetPlayOptions();
    WhenNewBattleUp(app.get(), [](CNewBattleDlg& dialog) {
        dialog.SetChoice({3, PLAY_FREE, SIDE_CONFEDERATE, 1});
        dialog.reject();
    });
    EXPECT_FALSE(app->OnNewBattle());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetPlayOptions(), play);
    // The key must be absent, not just unchanged: cancelling writes no choice at all.
    EXPECT_FALSE(store.Read("Options", "Morning").has_value());
}

// File > New keeps its meaning: the first morning again, as it is played now.
TEST_F(NewBattle, FileNewStillReloadsTheFirstMorningWithoutAsking)
{
    bool asked = false;
    // Twenty retries of 5 ms end after roughly 100 ms, and the 150 ms wait below outlasts them, so
    // a dialog that comes late from a queued call would still be noticed.
    WhenNewBattleUp(app.get(), [&](CNewBattleDlg&) { asked = true; }, 20);
    ASSERT_TRUE(Run(ID_FILE_NEW));
    QTest::qWait(150);
    EXPECT_FALSE(asked);
    EXPECT_EQ(QFileInfo(QString::fromStdString(doc->GetPathName())).fileName(), "july1.brv");
}

TEST(NewBattleDialog, BriefingWinsAndOpponentFollowTheChoice)
{
    // Widgets need a QApplication, so this comes before the dialog is built.
    TestApp();
    CNewBattleDlg dialog({1, PLAY_FREE, SIDE_UNION, 0}, TestBriefings());
    struct Case
    {
        NewBattleChoice choice;
        const char* briefing;
        const char* wins;
        // Whether an opponent can be picked: in a free battle with one side played, but not when
        // both sides are played or the battle is historical.
        bool opponent;
    };
    const Case cases[] = {
        {{1, PLAY_FREE, SIDE_UNION, 0}, "Morning 1 for side 0", "You win by holding", true},
        {{2, PLAY_FREE, SIDE_CONFEDERATE, 1}, "Morning 2 for side 1", "You win by bringing 20 brigades", true},
        {{3, PLAY_FREE, SIDE_BOTH, 0}, "Morning 3 for side 2", "The Confederacy wins", false},
        {{2, PLAY_HISTORICAL, SIDE_UNION, 0}, "Morning 2 for side 0", "You win by holding", false},
    };
    // One dialog goes through all the cases, so its texts and the opponent's state must follow
    // each change and not just the choice it was built with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.briefing);
        dialog.SetChoice(c.choice);
        EXPECT_EQ(dialog.Choice(), c.choice);
        EXPECT_EQ(dialog.BriefingText().toStdString(), c.briefing);
        EXPECT_TRUE(dialog.WinsText().startsWith(c.wins)) << dialog.WinsText().toStdString();
        EXPECT_EQ(dialog.IsOpponentEnabled(), c.opponent);
    }
    // Without briefings the dialog says so rather than showing nothing.
    CNewBattleDlg bare({1, PLAY_FREE, SIDE_UNION, 0}, CBriefings{});
    EXPECT_TRUE(bare.BriefingText().contains("No briefing"));
}

TEST(NewBattleChoices, AFirstStartOffersABattleToFightAndLaterStartsTheLastChoice)
{
    host::CMemorySettingsStore store;
    AppSettings app;
    EXPECT_EQ(RememberedChoice(store, app, true), (NewBattleChoice{1, PLAY_FREE, SIDE_UNION, 0}));
    RememberChoice(store, {3, PLAY_HISTORICAL, SIDE_CONFEDERATE, 1});
    BattleParams params;
    // The play type, side and opponent reach the app settings through this call. The morning is
    // read from the store itself, which is why the loop below can change it without loading again.
    LoadSettings(store, app, params);
    EXPECT_EQ(RememberedChoice(store, app, false), (NewBattleChoice{3, PLAY_HISTORICAL, SIDE_CONFEDERATE, 1}));
    // A morning out of range in the settings is taken within the three.
    for (auto [stored, day] : {std::pair{"0", 1}, {"4", 3}, {"x", 1}, {"-7", 1}}) {
        store.WriteString("Options", "Morning", stored);
        EXPECT_EQ(RememberedChoice(store, app, false).day, day) << stored;
    }
}

// A first start on a wide screen: the large pieces, and the tool windows beside the whole map;
// on a narrow one nothing changes.
TEST(FirstStartLayout, WideScreensGetTheLargePiecesAndTheToolWindowsBesideTheMap)
{
    const QSize stats = CTroopStatsDlg::PlaceSize();
    struct Case
    {
        QRect available;
        bool wide;
        int zoom;         // 0: the usual fit
        bool besideMap;   // the windows stand right of the map, else at the screen's right edge
    };
    // The map is 640 pixels wide per zoom step, so 1920 at zoom 2 leaves 640 beside it, and 2560
    // at zoom 3 leaves the same. The pair 1600 and 1599 marks where wide begins, and the screen
    // that starts at x = 1920 catches sums that forget the left edge.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), true, 2, true},
        {QRect(0, 0, 1920, 1050), true, 2, true},
        {QRect(0, 0, 2560, 1440), true, 3, true},
        {QRect(0, 0, 1600, 1200), true, 2, true},
        {QRect(0, 0, 1600, 900), true, 0, true},
        {QRect(0, 0, 1680, 1050), true, 2, false},
        {QRect(1920, 0, 1920, 1080), true, 2, true},
        {QRect(0, 0, 1599, 1200), false, 0, false},
        {QRect(0, 0, 1366, 768), false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.width());
        SCOPED_TRACE(c.available.height());
        const FirstStartLayout layout = WideScreenLayout(c.available, stats);
        EXPECT_EQ(layout.wide, c.wide);
        EXPECT_EQ(layout.zoom, c.zoom);
        AppSettings app;
        const AppSettings before = app;
        ApplyFirstStartLayout(app, layout);
        if (!c.wide) {
            // A narrow screen must leave every setting as it was, so the checks on window places
            // don't apply.
            EXPECT_EQ(app, before);
            continue;
        }
        EXPECT_TRUE(app.LargeTroopIcons);
        EXPECT_EQ(app.FitWholeField, layout.zoom != 0);
        EXPECT_TRUE(app.ShowTroopStats);
        EXPECT_TRUE(app.ShowFieldNotes);
        // Both on the screen, one above the other, the statistics at their own size.
        const QRect ts(app.TSLeft, app.TSTop, app.TSRight - app.TSLeft, app.TSBottom - app.TSTop);
        const QRect fn(app.FNLeft, app.FNTop, app.FNRight - app.FNLeft, app.FNBottom - app.FNTop);
        EXPECT_EQ(ts.size(), stats);
        EXPECT_TRUE(c.available.contains(ts));
        EXPECT_TRUE(c.available.contains(fn));
        EXPECT_GT(fn.top(), ts.bottom());
        EXPECT_GE(fn.width(), CFieldNotesDlg::MinimumPlaceSize().width());
        EXPECT_GE(fn.height(), CFieldNotesDlg::MinimumPlaceSize().height());
        // On the screen starting at 1920 with zoom 2 this is 1920 + 1280 = 3200. Zoom 0 has no
        // fixed map width, and the check below leaves it out.
        const int mapRight = c.available.left() + 640 * std::max(layout.zoom, 1);
        if (c.besideMap && layout.zoom != 0) {
            EXPECT_GE(ts.left(), mapRight);
        }
        if (!c.besideMap) {
            EXPECT_GE(fn.right(), c.available.right() - 20);
        }
    }
}

// A first start asks what to fight once the window stands; a narrow screen keeps the usual
// first places and sizes. Starting from an empty store without the flag, as tests do, asks nothing.
TEST_F(NewBattle, TheFirstStartAsksAndANarrowScreenKeepsTheUsualWindows)
{
    if (QGuiApplication::primaryScreen()->availableGeometry().width() >= kWideScreenWidth)
        GTEST_SKIP() << "this screen is wide";
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(frame->close());
    app.reset();
    store.Clear();
    bool asked = false;
    // The app has just been destroyed and the next one doesn't exist yet, so the attempts hang on
    // this local object. Declared after asked, it is destroyed first, and no attempt can touch
    // asked once that is gone.
    QObject untilTheEnd;
    WhenNewBattleUp(&untilTheEnd, [&](CNewBattleDlg& dialog) {
        asked = true;
        EXPECT_EQ(dialog.Choice(), (NewBattleChoice{1, PLAY_FREE, SIDE_UNION, 0}));
        Accept(dialog);
    });
    StartOptions options;
    options.showMaximized = false;
    options.firstStart = true;
    Start(options);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 3000));
    // The dialog's handler sets asked before the chosen battle has opened, so the battle needs a
    // wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetPlayOptions().playType == PLAY_FREE; }, 3000));
    EXPECT_EQ(doc->GetPlayOptions().side, SIDE_UNION);
    EXPECT_FALSE(g_app.LargeTroopIcons);
    EXPECT_FALSE(app->GetTroopStats()->isVisible());
    EXPECT_FALSE(app->GetFieldNotes()->isVisible());
    EXPECT_TRUE(app->GetView()->IsShowingObjective());
}

}  // namespace
