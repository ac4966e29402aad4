/*
 * Checks the zone, battle summary and unit information windows, first on their own and then as the
 * running game opens them. The standalone tests start from a fresh test game, call the functions
 * that turn game data into texts, scene names and gauge values, and then look for such results in
 * the windows' controls. A click on the close spot must end a window as accepted. The in-game
 * tests queue that click before giving the command, because the command returns only after the
 * modal window has closed.
 */
#include "core/board/board_geometry.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/scripted_message_box.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/sim/battle_mgr.h"
#include "core/units/brigade.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/sound_player.h"
#include "desktop/app/window_helpers.h"
#include "desktop/app_fixture.h"
#include "desktop/controls/slider_ctl.h"
#include "desktop/info/battle_summary_dlg.h"
#include "desktop/info/unit_info_dlg.h"
#include "desktop/info/zone_info_dlg.h"
#include "desktop/view/view_input.h"
#include "test_game_builder.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString TextOf(const QWidget* dialog, int id)
{
    const auto* label = qobject_cast<const QLabel*>(GetControl(dialog, id));
    return label ? label->text() : QStringLiteral("<none>");
}

// With BRV_SCREENSHOTS=DIR the windows are saved there for looking at.
void Keep(QWidget& window, const char* name)
{
    // Without the variable nothing is written. The folder has to exist already, since save() does
    // not create directories.
    if (const char* folder = std::getenv("BRV_SCREENSHOTS"))
        window.grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}

// Sends the click to the dialog itself rather than to the spot's widget, so the window has to work
// out that the point lies on the spot. geometry() is relative to the spot's parent, so the point
// is right only while the spot is a direct child of the dialog.
void ClickCloseSpot(CPictureDialog& dialog)
{
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.CloseSpot()->geometry().center());
}

// GoogleTest constructs a new fixture for each test, so strengths, fatigue or board flags changed
// in one test do not reach the next.
struct InfoDialogs : ::testing::Test
{
    void SetUp() override
    {
        // Has to run before a test creates its first widget, since Qt needs the application object
        // by then.
        TestApp();
        BuildTestGame(doc);
    }
    // i must lie within the list; a negative one would turn into a huge index in the cast.
    CBrigade& Brigade(int i) { return *doc.GetBrigades()[static_cast<std::size_t>(i)]; }
    CBrellhavenDoc doc;
};

TEST_F(InfoDialogs, ZoneSceneFollowsTheBalanceOfLossesAndTheGround)
{
    struct Case
    {
        std::uint32_t u, c;
        int balance;
    };
    // The result runs from 0, where the second side lost clearly more, to 4, where the first did,
    // with 2 for about even. As ratios, 22 to 20 is 1.1 and still even, 23 to 20 is 1.15 and
    // already 3, and 31 to 20 is 1.55 and becomes 4. Swapping the sides mirrors the result around
    // 2.
    const Case cases[] = {
        {0, 0, 2},    // nobody hurt yet
        {30, 20, 3},  // exactly 1.5 is not clearly
        {31, 20, 4}, {22, 20, 2}, {23, 20, 3},
        {20, 30, 1}, {20, 31, 0}, {20, 22, 2},
        {10, 0, 3},   // losses on one side only
        {0, 10, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoneBalance(c.u, c.c), c.balance) << c.u << " against " << c.c;

    // The name joins two letters for the balance, two for the ground and, for the second variant,
    // a digit 1: balance 4, ground 4 and variant 2 give CV, TO and 1. Variants count from 1, and
    // the first adds no digit.
    EXPECT_EQ(ZoneSceneName(2, 0, 1), "Z_DRFL.AVI");
    EXPECT_EQ(ZoneSceneName(4, 4, 2), "Z_CVTO1.AVI");
    EXPECT_EQ(ZoneSceneName(0, 1, 1), "Z_UVHI.AVI");
    // The number of variants depends on the pair: balance 3 has one scene on ground 3 but two on
    // ground 2, so it has to be asked for before a variant is picked.
    EXPECT_EQ(ZoneSceneVariants(0, 4), 2);
    EXPECT_EQ(ZoneSceneVariants(3, 3), 1);
    EXPECT_EQ(ZoneSceneVariants(3, 2), 2);
    // A kind the scenes do not know is open ground rather than a read past the letters.
    EXPECT_EQ(ZoneSceneName(2, 9, 1), "Z_DRFL.AVI");
}

TEST_F(InfoDialogs, ZoneWindowShowsTheZonesLossesAndClosesOnItsSpot)
{
    CZoneInfoDlg dialog;
    // The last field is the sum of the three before it: 12 + 34 + 5 = 51, and 1 + 2 + 3 = 6 for
    // the other side.
    CasualtyRecord u{0, 12, 34, 5, 51};
    CasualtyRecord c{0, 1, 2, 3, 6};
    dialog.SetZone(2, "Orchard Ridge", u, c, 1);
    EXPECT_EQ(TextOf(&dialog, IDC_ZONE_TITLE), "Zone 2");
    EXPECT_EQ(TextOf(&dialog, IDC_ZONE_NAME), "Orchard Ridge");
    QStringList counts;
    // 804 to 806 hold the first side's three separate losses and 807 to 809 the second side's, in
    // the order of the record's fields.
    for (int id = 804; id <= 809; ++id)
        counts << TextOf(&dialog, id);
    EXPECT_EQ(counts, QStringList({"12", "34", "5", "1", "2", "3"}));
    EXPECT_TRUE(dialog.Background().IsLoaded());

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The Union lost 51 to 6 on the hills: one of the two "CVHI" scenes.
    EXPECT_TRUE(dialog.SceneName() == "Z_CVHI.AVI" || dialog.SceneName() == "Z_CVHI1.AVI") << dialog.SceneName();
    Keep(dialog, "zone");
    // This point lies off the close spot, so the click must leave the window open.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(dialog.isVisible());
    ClickCloseSpot(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The scene plays in 803, which shows only while it plays; a click replays it.
TEST_F(InfoDialogs, ZoneWindowPlaysItsSceneAndHidesItAtTheEnd)
{
    // Walks the variant numbers ZoneSceneVariants allows for each pair, so a count that is too
    // high or a misspelt name shows up as an unreadable file.
    for (int b = 0; b < 5; ++b)
        for (int k = 0; k < 5; ++k)
            for (int v = 1; v <= ZoneSceneVariants(b, k); ++v)
                EXPECT_TRUE(FileReadable(DataFilePath(DATA_VIDEO, ZoneSceneName(b, k, v)))) << ZoneSceneName(b, k, v);

    host::CScriptedMessageBox box;
    // Message boxes raised in this scope go to the scripted box, and its empty call list at the
    // end shows that playing the scene raised none.
    host::ScopedMessageBox installed{box};
    CSoundPlayer films;
    CZoneInfoDlg dialog;
    // 10 against 40 is well past 1 to 1.5, so the balance is 0, and ground 0 completes the name as
    // Z_UVFL.AVI.
    dialog.SetZone(3, "Mill Run", CasualtyRecord{0, 10, 0, 0, 10}, CasualtyRecord{0, 40, 0, 0, 40}, 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.SceneName(), "Z_UVFL.AVI");
    QWidget* screen = dialog.SceneScreen();
    ASSERT_EQ(screen, GetControl(&dialog, IDC_ZONE_VIDEO));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.IsScenePlaying(); }, 2000));
    EXPECT_TRUE(screen->isVisible());
    // Waited for separately, because a scene that already counts as playing may still be at frame
    // 0 when the picture is grabbed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.SceneFrame() > 0; }, 2000));
    const QImage frame = screen->grab().toImage();
    Keep(dialog, "zone-scene");
    EXPECT_NE(frame.pixel(10, 40), frame.pixel(10, 2));  // ground under a sky, not an empty screen
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, 8000));
    EXPECT_FALSE(dialog.IsScenePlaying());

    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isVisible(); }, 2000));
    // Read as soon as the screen is back, before further events can move the replay past its first
    // frame.
    EXPECT_EQ(dialog.SceneFrame(), 0);
    EXPECT_TRUE(box.Calls().empty());
}

// A click while the scene plays starts it again and it stays in view, whatever the play it
// replaced reports on the way; the scene closes with the window.
TEST_F(InfoDialogs, ZoneSceneReplayedWhilePlayingStaysInView)
{
    host::CScriptedMessageBox box;
    host::ScopedMessageBox installed{box};
    CSoundPlayer films;
    CZoneInfoDlg dialog;
    dialog.SetZone(3, "Mill Run", CasualtyRecord{0, 40, 0, 0, 40}, CasualtyRecord{0, 10, 0, 0, 10}, 1);
    dialog.show();
    // Waits until well past frame 6, so that the later wait for a frame below 6 can pass only if
    // the play went back towards its start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.SceneFrame() > 12; }, 3000));
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.SceneFrame() < 6; }, 2000));
    // Gives late reports from the replaced play time to arrive. If one were taken for the end of
    // the new play, the screen would be hidden and the next two checks would fail.
    QTest::qWait(150);
    EXPECT_TRUE(dialog.IsScenePlaying());
    EXPECT_TRUE(dialog.SceneScreen()->isVisible());
    // The scene keeps its proportions in 803: two rows of black above and below.
    const QImage frame = dialog.SceneScreen()->grab().toImage();
    // The black rows leave 96 of the 100 to the picture, so rows 1 and 98 fall in the bars and row
    // 50 in the scene. The mask drops the alpha byte, which would otherwise make opaque black
    // differ from 0.
    ASSERT_EQ(frame.size(), QSize(160, 100));
    EXPECT_EQ(frame.pixel(80, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(frame.pixel(80, 98) & 0xFFFFFF, 0u);
    EXPECT_NE(frame.pixel(80, 50) & 0xFFFFFF, 0u);

    ClickCloseSpot(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Closing in the middle of a play must also let go of the film: the player keeps no file and
    // no device stays open.
    EXPECT_EQ(dialog.ScenePlayer().GetFileId(), 0u);
    EXPECT_EQ(films.Films().OpenDevices(), 0u);
    EXPECT_TRUE(box.Calls().empty());
}

TEST_F(InfoDialogs, SummaryWritesBothSidesFiguresWithThousands)
{
    // The figures agree with each other: 83,289 less 13,288 leaves 70,001, and 2,000 + 10,000 +
    // 1,288 makes 13,288.
    SideStats u, c;
    u.m_initialStrength = 83289;
    u.m_troops = 70001;
    u.m_casualties = 13288;
    u.m_casualtyPercent = 15;
    u.m_dead = 2000;
    u.m_wounded = 10000;
    u.m_missing = 1288;
    u.m_activeBrigades = 60;
    u.m_onHighGround = 12;
    u.m_inTrees = 7;
    u.m_onRiver = 99;  // not shown
    u.m_retreats = 3;
    c.m_troops = 5;
    const BattleSummaryTextList texts = BattleSummaryTexts(u, c);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 11),
              (std::vector<std::string>{"83,289", "70,001", "13,288", "15", "2,000", "10,000", "1,288", "60", "12",
                                        "7", "3"}));
    // The first side fills indexes 0 to 10 and the second 11 to 21, so 12 is the second side's
    // troops and 21 its retreats, which were not set and read "0".
    EXPECT_EQ(texts[12], "5");
    EXPECT_EQ(texts[21], "0");

    CBattleSummaryDlg dialog(texts);
    // The control ids follow the list from 802: text i is in control 802 + i, which puts index 21
    // in 823.
    EXPECT_EQ(TextOf(&dialog, 802), "83,289");
    EXPECT_EQ(TextOf(&dialog, 823), "0");
    EXPECT_EQ(ControlId(dialog.CloseSpot()), IDC_SUMMARY_CLOSE);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Keep(dialog, "summary");
    ClickCloseSpot(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Every bar of the unit window has its figure beside it: men and losses as counts with
// thousands separators, the others out of their greatest.
TEST_F(InfoDialogs, UnitWindowShowsEachFigureBesideItsBar)
{
    const int b = 3;
    Brigade(b).SetStrength(1239);
    Brigade(b).SetFatigue(3);
    Brigade(b).SetAmmunition(597);
    CUnitInfoDlg dialog(doc, b, TERRAIN_TREES, 3);
    dialog.show();
    Keep(dialog, "unit");
    // Index 6 is the fatigue, 7 the ammunition and 8 the entrenchment. Figures not set above come
    // from the test game.
    const char* expected[kUnitGauges] = {"1,239", "3", "3", "3", "53 / 100", "63 / 100", "3 / 100", "597 / 600", "0 / 100"};
    for (int k = 0; k < kUnitGauges; ++k) {
        auto* label = dynamic_cast<QLabel*>(GetControl(&dialog, IDC_UNIT_FIRST_FIGURE + k));
        ASSERT_NE(label, nullptr) << k;
        EXPECT_EQ(label->text().toStdString(), expected[k]) << k;
        // Beside its bar, not over it.
        const QWidget* gauge = GetControl(&dialog, IDC_UNIT_FIRST_GAUGE + k);
        ASSERT_NE(gauge, nullptr);
        EXPECT_GT(label->geometry().left(), gauge->geometry().right());
    }
}

TEST_F(InfoDialogs, UnitContentByLevel)
{
    const int b = 3;
    const CDivision& division = *doc.GetDivisions()[0];
    const CCorps& corps = *doc.GetCorpsList()[0];
    Brigade(b).SetFatigue(3);
    Brigade(b).SetAmmunition(597);
    Brigade(b).SetEntrenchment(30);

    // The last argument is the level: 3 describes the brigade, 2 its division and 1 its corps. The
    // index is a brigade's at all three levels.
    const UnitInfoContent brigade = UnitInfoOf(doc, b, TERRAIN_TREES | TERRAIN_HILL2, 3);
    EXPECT_EQ(brigade.brigade, Brigade(b).GetName());
    EXPECT_EQ(brigade.division, division.GetName());
    EXPECT_EQ(brigade.corps, corps.GetName());
    EXPECT_EQ(brigade.commander, Brigade(b).GetCommander());
    EXPECT_EQ(brigade.description, Brigade(b).GetDescription());
    // A portrait id is a base for the level plus the unit's index: 13000 + 3 here, 12900 + 0 for
    // the division and 12800 + 1 for the second corps.
    EXPECT_EQ(brigade.portraitId, 13003);
    EXPECT_EQ(brigade.portrait, "pbrg003.bmp");
    EXPECT_EQ(brigade.flag, "unitflgU.bmp");
    EXPECT_EQ(brigade.unitPicture, "unitUI.bmp");
    EXPECT_EQ(brigade.values, (std::array<int, kUnitGauges>{1239, 3, 3, 3, 53, 63, 3, 597, 30}));
    // Trees and hill light the first two icons; road and river, tested below, light the last two.
    EXPECT_EQ(brigade.terrain, (std::array<bool, kTerrainIcons>{true, true, false, false}));

    const UnitInfoContent div = UnitInfoOf(doc, b, TERRAIN_ROAD | TERRAIN_RIVER, 2);
    // Names below the chosen level stay empty, and the commander is the formation's own. At corps
    // level the division name is empty too.
    EXPECT_EQ(div.brigade, "");
    EXPECT_EQ(div.division, division.GetName());
    EXPECT_EQ(div.commander, division.GetCommander());
    EXPECT_EQ(div.portraitId, 12900);
    EXPECT_EQ(div.unitPicture, "unitcomU.bmp");
    EXPECT_EQ(div.terrain, (std::array<bool, kTerrainIcons>{false, false, true, true}));

    const UnitInfoContent top = UnitInfoOf(doc, 100, 0, 1);
    EXPECT_EQ(top.division, "");
    EXPECT_EQ(top.corps, doc.GetCorpsList()[1]->GetName());
    EXPECT_EQ(top.commander, doc.GetCorpsList()[1]->GetCommander());
    EXPECT_EQ(top.portraitId, 12801);
    EXPECT_EQ(top.flag, "unitflgC.bmp");

    // Arm letters of the other two arms, and the last brigade's portrait.
    EXPECT_EQ(UnitInfoOf(doc, 8, 0, 3).unitPicture, "unitUC.bmp");
    EXPECT_EQ(UnitInfoOf(doc, 109, 0, 3).unitPicture, "unitCA.bmp");
    EXPECT_EQ(UnitInfoOf(doc, 117, 0, 3).portraitId, 13117);
}

TEST_F(InfoDialogs, FormationGaugesAverageItsOnBoardBrigadesOrStayEmpty)
{
    // The Union's on-board brigades are 0, 3, ..., 63.
    long long men = 0, count = 0;
    for (int b = 0; b < 66; b += 3, ++count)
        men += Brigade(b).GetStrengthRecord().m_strength;
    // Brigade 4 is itself off the board, yet its division shows the mean strength of these 22
    // brigades, cut to a whole number.
    EXPECT_EQ(UnitInfoOf(doc, 4, 0, 2).values[0], men / count);

    // With no brigade left on the board there is nothing to divide by, and the gauges must read
    // zero at both formation levels.
    for (int b = 0; b < 66; ++b)
        Brigade(b).SetOnBoard(0);
    EXPECT_EQ(UnitInfoOf(doc, 4, 0, 2).values, (std::array<int, kUnitGauges>{}));
    EXPECT_EQ(UnitInfoOf(doc, 4, 0, 1).values, (std::array<int, kUnitGauges>{}));
}

TEST_F(InfoDialogs, UnitWindowLoadsItsPicturesAndSetsTheGauges)
{
    CUnitInfoDlg dialog(doc, 3, TERRAIN_TREES | TERRAIN_ROAD, 3);
    EXPECT_EQ(TextOf(&dialog, IDC_UNIT_BRIGADE).toStdString(), Brigade(3).GetName());
    EXPECT_EQ(TextOf(&dialog, IDC_UNIT_COMMANDER).toStdString(), Brigade(3).GetCommander());
    EXPECT_TRUE(dialog.Background().IsLoaded());
    EXPECT_TRUE(dialog.Portrait().IsLoaded());
    EXPECT_EQ(dialog.Gauge(0).GetMax(), 2000);
    EXPECT_EQ(dialog.Gauge(7).GetMax(), 600);
    EXPECT_EQ(dialog.Gauge(0).GetPosition(), 1239);
    EXPECT_EQ(dialog.Gauge(6).GetColour(), ColourByIndex(2));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Keep(dialog, "unit");
    ClickCloseSpot(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(InfoDialogs, BrigadeIndexOutsideTheListShowsNothing)
{
    // An index past the end or below zero must give empty content with portrait id 0, even at
    // corps level, where the index only serves to find the formation.
    const UnitInfoContent none = UnitInfoOf(doc, 500, TERRAIN_TREES, 3);
    EXPECT_EQ(none.brigade, "");
    EXPECT_EQ(none.portraitId, 0);
    EXPECT_EQ(UnitInfoOf(doc, -1, 0, 1).portraitId, 0);
}

// --- in the running game -----------------------------------------------------

using InfoInGame = GameFixture;

// Closes the next modal window through its close spot once it is up.
void CloseWhenShown(QString* title)
{
    // Fires in the event loop the modal window runs, so this must be called before the command
    // that opens it. The string has to outlive that loop; it stays unchanged when the active
    // window is not a picture dialog.
    QTimer::singleShot(0, [title] {
        if (auto* dialog = qobject_cast<CPictureDialog*>(QApplication::activeModalWidget())) {
            *title = dialog->windowTitle();
            ClickCloseSpot(*dialog);
        }
    });
}

TEST_F(InfoInGame, BattleSummaryCommandOpensTheSummaryAndTheClockGoesOn)
{
    frame->show();
    Run(ID_CMD_START);
    QString title;
    CloseWhenShown(&title);
    EXPECT_TRUE(Run(ID_HIST_BATTLE_SUMMARY));
    EXPECT_EQ(title, "Battle Summary");
    EXPECT_TRUE(doc->GetClock().IsRunning());
}

TEST_F(InfoInGame, ZoneRequestHoldsTheBattleWhileTheZoneWindowIsOpen)
{
    frame->show();
    Run(ID_CMD_START);
    // Starts as true so that the check below also fails if the timer never fires.
    bool runningMeanwhile = true;
    QString title;
    // Queued ahead of CloseWhenShown, so the clock is read while the window is still open.
    QTimer::singleShot(0, [&] { runningMeanwhile = doc->GetClock().IsRunning(); });
    CloseWhenShown(&title);
    // A bare child of the view carrying this id is enough to raise the request. The call returns
    // after the window has closed, so both results are filled in by then.
    QWidget spot(app->GetView());
    SetControlId(&spot, 32202);
    EXPECT_TRUE(NotifyParent(&spot, 5));
    EXPECT_EQ(title, "Zone Information");
    EXPECT_FALSE(runningMeanwhile);
    EXPECT_TRUE(doc->GetClock().IsRunning());
}

}  // namespace
