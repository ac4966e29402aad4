/*
 * Tests the troop statistics at three stages. TroopStatsOf is called directly to check how a
 * selection and a level become a title, totals and gauge values. Then a window of its own is fed
 * through UpdateFromSelection, to check that labels, gauges and figures show those results. Last,
 * the running game's window is tested for its place, its visibility and its updates when the
 * selection changes or time passes.
 */
#include "core/game/brellhaven_doc.h"
#include "core/units/brigade.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/window_helpers.h"
#include "desktop/controls/slider_ctl.h"
#include "desktop/info/troop_stats_dlg.h"
#include "desktop/view/selection.h"
#include "desktop/view/view_input.h"
#include "desktop/app_fixture.h"
#include "test_game_builder.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TroopStatistics : ::testing::Test
{
    void SetUp() override
    {
        TestApp();
        BuildTestGame(doc);
    }
    CBrigade& Brigade(int i) { return *doc.GetBrigades()[static_cast<std::size_t>(i)]; }
    // The selection points at the fixture's brigades, so changes made to a brigade afterwards show
    // up in the next figures taken from it.
    CSelection Select(std::initializer_list<int> brigades)
    {
        CSelection selection;
        for (int b : brigades)
            selection.Add(&Brigade(b));
        return selection;
    }

    CBrellhavenDoc doc;
};

TEST_F(TroopStatistics, TitleNamesTheCommanderOfTheSelectedFormation)
{
    struct Case
    {
        std::initializer_list<int> brigades;
        int level;
        std::string title;
    };
    // The names are read from the game and not spelled out. The check at the end that they differ
    // keeps the division and corps cases from passing on each other's title.
    const std::string division = doc.GetDivisions()[0]->GetCommander();
    const std::string corps = doc.GetCorpsList()[0]->GetCommander();
    // One brigade gives its own commander, and several at brigade level give the fixed sum title.
    // At army level no commander is looked up and the title passed in comes back unchanged.
    const Case cases[] = {
        {{3}, SELECT_BRIGADE, Brigade(3).GetCommander()},
        {{3, 6}, SELECT_BRIGADE, "Selection Sum"},
        {{3, 6}, SELECT_DIVISION, division},
        {{6, 3}, SELECT_CORPS, corps},
        {{3}, SELECT_ARMY, "earlier title"},
    };
    for (const Case& c : cases) {
        const TroopStatsFigures f = TroopStatsOf(doc, Select(c.brigades), c.level, "earlier title");
        EXPECT_EQ(f.title, c.title) << "level " << c.level;
        // One brigade is named with its arm under its commander; anything more has no subtitle.
        const bool single = c.level == SELECT_BRIGADE && c.brigades.size() == 1;
        EXPECT_EQ(f.subtitle, single ? Brigade(3).GetName() + ", Infantry" : "") << "level " << c.level;
    }
    EXPECT_NE(division, corps);
}

TEST_F(TroopStatistics, SumsTheMenAndAveragesTheGaugesOverOnBoardBrigades)
{
    Brigade(0).SetStrength(1000);
    Brigade(3).SetStrength(2000);
    Brigade(6).SetStrength(3001);
    // The values are spread evenly round brigade 3, so each average is that brigade's own value:
    // ratings 40, 43 and 46 give 43, and ammunition 300, 303 and 306 gives 303.
    for (int b : {0, 3, 6}) {
        Brigade(b).SetCasualtyCounters(10, 20, 30);
        Brigade(b).SetRating(static_cast<std::uint8_t>(40 + b));
        Brigade(b).SetFatigue(static_cast<std::uint8_t>(b));
        Brigade(b).SetAmmunition(static_cast<std::uint16_t>(300 + b));
        Brigade(b).SetMorale(static_cast<std::uint8_t>(70 - b));
    }
    // Brigade 1 waits off the map and counts for nothing.
    ASSERT_FALSE(Brigade(1).IsOnBoard());
    // The men add up to 1000 + 2000 + 3001 = 6001, which over three brigades is 2000.33 and shows
    // as 2000. Were brigade 1 counted, the divisor would be four and every average would be off.
    // The losses are a total, 3 * (10 + 20 + 30) = 180.
    const TroopStatsFigures f = TroopStatsOf(doc, Select({0, 3, 6, 1}), SELECT_BRIGADE, "");
    EXPECT_EQ(f.title, "Selection Sum");
    EXPECT_EQ(f.active, "6,001");
    EXPECT_EQ(f.casualties, "180");
    EXPECT_EQ(f.values, (std::array<int, kStatsGauges>{2000, 10, 20, 30, 43, 3, 303, 67}));
}

TEST_F(TroopStatistics, EmptyAndOffBoardSelections)
{
    // An empty selection clears the title even though an earlier one is passed in, unlike the army
    // level, which keeps it.
    const TroopStatsFigures empty = TroopStatsOf(doc, CSelection(), SELECT_BRIGADE, "kept?");
    EXPECT_EQ(empty.title, "");
    EXPECT_EQ(empty.active, "");
    EXPECT_EQ(empty.casualties, "");
    EXPECT_EQ(empty.values, (std::array<int, kStatsGauges>{}));

    // A brigade off the map still gives the title, but with nobody to count the totals read "0"
    // and not blank. The averages must come out as zero without dividing by the empty count.
    const TroopStatsFigures away = TroopStatsOf(doc, Select({1}), SELECT_BRIGADE, "");
    EXPECT_EQ(away.title, Brigade(1).GetCommander());
    EXPECT_EQ(away.active, "0");
    EXPECT_EQ(away.casualties, "0");
    EXPECT_EQ(away.values, (std::array<int, kStatsGauges>{}));
}

TEST_F(TroopStatistics, WindowShowsTheFiguresAndClampsTheGauges)
{
    CTroopStatsDlg window(&doc, nullptr);
    // Comparing addresses shows that the accessor and the control number lead to the same widget.
    EXPECT_EQ(GetControl(&window, IDC_STATS_TITLE), &window.Title());
    for (int k = 0; k < kStatsGauges; ++k) {
        // The gauges have consecutive control numbers, so the first one plus k reaches gauge k.
        // The cast gives null if the control is missing or of another type.
        const auto* gauge = dynamic_cast<CTProgressCtl*>(GetControl(&window, IDC_STATS_FIRST_GAUGE + k));
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->GetMin(), 0);
        EXPECT_EQ(gauge->GetFlags(), 18u);
    }
    // Gauges follow the order of the values: 0 is strength, 1 to 3 the casualty counters, 4 the
    // rating, 5 fatigue, 6 ammunition and 7 morale.
    EXPECT_EQ(window.Gauge(6).GetMax(), 600);
    EXPECT_EQ(window.Gauge(0).GetColour(), (RgbColour{0, 128, 0}));
    EXPECT_EQ(window.Gauge(1).GetColour(), (RgbColour{128, 0, 0}));

    // 2,500 is more than the strength gauge can show, so the bar must stop at its end while the
    // label still gives the true number.
    Brigade(3).SetStrength(2500);
    window.UpdateFromSelection(Select({3}), SELECT_BRIGADE);
    EXPECT_EQ(window.Title().text().toStdString(), Brigade(3).GetCommander());
    EXPECT_EQ(window.Active().text(), "2,500");
    EXPECT_EQ(window.Casualties().text(), "9");
    EXPECT_EQ(window.Gauge(0).GetPosition(), 2000);  // 2,500 men fill the gauge
    EXPECT_EQ(window.Gauge(4).GetPosition(), 53);
    // The picture is written just when the environment names a folder, and the outcome of the test
    // does not depend on it.
    if (const char* folder = std::getenv("BRV_SCREENSHOTS"))
        window.grab().save(QString::fromUtf8(folder) + "/troop-stats.png");

    window.UpdateFromSelection(CSelection(), SELECT_BRIGADE);
    EXPECT_EQ(window.Title().text(), "");
    EXPECT_EQ(window.Gauge(0).GetPosition(), 0);
}

// Each bar has its figure beside it, the real one where the bar is full.
TEST_F(TroopStatistics, EachFigureStandsBesideItsBar)
{
    CTroopStatsDlg window(&doc, nullptr);
    window.show();
    Brigade(3).SetStrength(2500);
    window.UpdateFromSelection(Select({3}), SELECT_BRIGADE);
    const TroopStatsFigures& f = window.Figures();
    for (int k = 0; k < kStatsGauges; ++k) {
        SCOPED_TRACE(k);
        QLabel& figure = window.Figure(k);
        EXPECT_EQ(GetControl(&window, IDC_STATS_FIRST_FIGURE + k), &figure);
        EXPECT_EQ(figure.text().toStdString(), GaugeFigureText(f, k));
        EXPECT_FALSE(figure.text().isEmpty());
        // On the bar's row, right of it, and inside the window.
        const QRect bar = window.Gauge(k).geometry();
        // The figure has to start at or past the bar's right edge and end inside the window. Its
        // centre may be two pixels off the bar's, which allows for their different heights, and it
        // must be wide enough for its text to show uncut.
        EXPECT_GE(figure.geometry().left(), bar.right());
        EXPECT_LE(figure.geometry().right(), window.width());
        EXPECT_LE(std::abs(figure.geometry().center().y() - bar.center().y()), 2);
        EXPECT_GE(figure.geometry().width(), figure.fontMetrics().horizontalAdvance(figure.text()));
    }
    // The figure is not clamped as the bar is: it reads 2,500 beside a bar that stands at 2,000.
    EXPECT_EQ(window.Figure(0).text(), "2,500");
    EXPECT_EQ(window.Figure(4).text(), "53");
    EXPECT_EQ(window.Figure(6).text().toStdString(), std::to_string(Brigade(3).GetAmmunition()));

    // With nothing selected the figures go blank. A "0" here would look like a brigade with no
    // men.
    window.UpdateFromSelection(CSelection(), SELECT_BRIGADE);
    for (int k = 0; k < kStatsGauges; ++k)
        EXPECT_EQ(window.Figure(k).text(), "") << k;
}

// --- in the running game -----------------------------------------------------

using TroopStatsInGame = GameFixture;

TEST_F(TroopStatsInGame, StandsWhereTheSettingsSayAndToggles)
{
    CTroopStatsDlg* stats = app->GetTroopStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->PlaceRect().topLeft(), QPoint(10, 100));
    EXPECT_EQ(stats->parentWidget(), frame);
    EXPECT_FALSE(stats->isVisible());

    // Showing the main frame does not bring the statistics up; the menu command does, and its
    // check mark has to follow.
    frame->show();
    EXPECT_TRUE(Run(ID_VIEW_TROOP_STATS));
    EXPECT_TRUE(stats->isVisible());
    EXPECT_TRUE(frame->Commands().Action(ID_VIEW_TROOP_STATS)->isChecked());

    // Hidden while a scene holds the battle, back afterwards.
    doc->SuspendPlay();
    EXPECT_FALSE(stats->isVisible());
    doc->ResumePlay();
    EXPECT_TRUE(stats->isVisible());
}

TEST_F(TroopStatsInGame, RecordsItsPlaceAndVisibilityAtClose)
{
    frame->show();
    CTroopStatsDlg* stats = app->GetTroopStats();
    stats->show();
    // Only the corner of the rectangle is used. The window keeps its own size, which is why the
    // right and bottom edges expected below come from that size and not from the 1 by 1 given
    // here.
    stats->MoveToPlace(QRect(70, 80, 1, 1));
    const QSize own = stats->size();
    doc->SetModifiedFlag(false);
    // Two steps in order: closing the frame copies the place and visibility into the settings, and
    // ExitInstance then writes the settings to the store, where "ON" and "70" are read back as
    // text.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(g_app.TSLeft, 70);
    EXPECT_EQ(g_app.TSTop, 80);
    EXPECT_EQ(g_app.TSRight, 70 + own.width());
    EXPECT_EQ(g_app.TSBottom, 80 + own.height());
    EXPECT_TRUE(g_app.ShowTroopStats);
    app->ExitInstance();
    EXPECT_EQ(store.Read("Display", "ShowTroopStats"), "ON");
    EXPECT_EQ(store.Read("Display", "TSLeft"), "70");
}

TEST_F(TroopStatsInGame, FollowsTheSelectionAndEveryStep)
{
    CTroopStatsDlg* stats = app->GetTroopStats();
    CBrigade* brigade = doc->GetBrigades()[3];
    // Nothing here updates the window by hand; selecting the piece has to reach it through the
    // view.
    app->GetView()->SelectPiece(brigade, true);
    EXPECT_EQ(stats->Figures().title, brigade->GetCommander());

    // The window is hidden, yet a step brings it up to date.
    brigade->SetStrength(777);
    ASSERT_FALSE(stats->isVisible());
    doc->OnStep();
    Tick(8);
    EXPECT_NE(stats->Figures().active, "1,239");
    // The step may change the brigade again, so the window is compared with figures worked out
    // afresh after it and not with a fixed 777. The strength itself is only known to be no higher
    // than that.
    const TroopStatsFigures now = TroopStatsOf(*doc, app->GetView()->GetSelection(), SELECT_BRIGADE, "");
    EXPECT_EQ(stats->Figures().active, now.active);
    EXPECT_EQ(stats->Figures().values, now.values);
    EXPECT_LE(brigade->GetStrengthRecord().m_strength, 777);
}

}  // namespace
