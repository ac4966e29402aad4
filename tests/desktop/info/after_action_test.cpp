/*
 * Plays a scenario to four in the afternoon of its first day and checks that the report window
 * agrees with the battle record and the side statistics. The fixture plays it anew for each test,
 * driving the clock by hand; the test then opens a CAfterActionDlg on the stopped document and
 * compares charts, tips, table, notes or saved files with the same data read directly. Without the
 * scenario file the tests are skipped.
 */
#include "desktop/info/after_action_dlg.h"
#include "desktop/app/window_helpers.h"

#include "core/game/app_options.h"
#include "core/game/battle_report.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/host/scripted_message_box.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"
#include "desktop/present/scene_test_support.h"
#include "desktop/test_app.h"
#include "scoped_state.h"
#include "temp_dir.h"

#include <QChartView>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The first scenario played as history made it through the first day's afternoon.
class AfterActionReport : public ::testing::Test
{
protected:
    // Members are already built when SetUp runs, so savedApp exists before g_app is replaced.
    // Settings, battle parameters and the presentation's random numbers start afresh, so that what
    // ran earlier does not influence the battle.
    void SetUp() override
    {
        TestApp();
        const std::string scenario = std::string(BRV_BIN_DIR) + "/july1.brv";
        // GTEST_SKIP leaves SetUp at once and keeps the test body from running on a document that
        // was not opened.
        if (!std::filesystem::exists(scenario))
            GTEST_SKIP() << "the scenarios are not built";
        doc.Params() = BattleParams{};
        g_app = AppSettings{};
        ResetPresentationRandom();
        ASSERT_TRUE(doc.OnOpenDocument(scenario));
        doc.OnSpeed(1);
        doc.OnStart();
        const std::int32_t until = CBattleTime::FromFields(2000, 7, 1, 16)->GetTime();
        CTimeMgr& clock = doc.GetClock();
        // Timer ticks are delivered by direct calls, so the hours pass without waiting. IsRunning
        // is tested too, since a clock that has stopped would not reach the time and the loop
        // would not end.
        while (clock.GetTime() < until && clock.IsRunning())
            clock.OnTimer(clock.GetTimerId());
        doc.OnStop();
    }

    ScopedAppSettings savedApp;
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox scopedBoxes{boxes};
    CBrellhavenDoc doc;
};

TEST_F(AfterActionReport, TheChartsFollowTheRecordToItsLastSample)
{
    CAfterActionDlg dialog(doc);
    const CBattleRecord& record = dialog.Record();
    // Guards against an empty pass: with few samples the comparisons below would prove little.
    ASSERT_GT(record.Samples().size(), 40u);
    for (auto tab : {CAfterActionDlg::kStrengthTab, CAfterActionDlg::kCasualtiesTab}) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << " side " << side);
            QLineSeries* line = dialog.Line(tab, side);
            ASSERT_NE(line, nullptr);
            ASSERT_EQ(static_cast<std::size_t>(line->count()), record.Samples().size());
            const RecordSideSample& last = record.Samples().back().sides[side];
            EXPECT_EQ(line->at(line->count() - 1).y(),
                      tab == CAfterActionDlg::kStrengthTab ? last.troops : last.Casualties());
            // The points run forward in time.
            for (int i = 1; i < line->count(); ++i)
                ASSERT_LT(line->at(i - 1).x(), line->at(i).x());
        }
        // Every event but a brigade leaving the objective has its marker, and hovering
        // one tells what happened.
        std::size_t shown = 0;
        for (const RecordEvent& e : record.Events())
            shown += e.kind != RecordEventKind::ObjectiveLeft;
        std::size_t markers = 0;
        for (QScatterSeries* s : dialog.Markers(tab))
            markers += static_cast<std::size_t>(s->count());
        EXPECT_EQ(markers, shown);
        QScatterSeries* unionMarkers = dialog.Markers(tab)[0];
        ASSERT_GT(unionMarkers->count(), 0);
        // The text is looked up by the marker's x value, and at the first one it has to mention an
        // arrival.
        EXPECT_TRUE(dialog.MarkerText(tab, unionMarkers->at(0).x()).contains(QStringLiteral("Arrival: ")))
            << dialog.MarkerText(tab, unionMarkers->at(0).x()).toStdString();
    }
}

// A marker's tip comes up as the pointer reaches the marker and stays while it rests there:
// the chart's own tip handling, which finds no tip on any of its items, must not take it down.
TEST_F(AfterActionReport, AMarkersTipStaysWhileThePointerRestsOnIt)
{
    CAfterActionDlg dialog(doc);
    dialog.show();
    QApplication::processEvents();
    auto* view = qobject_cast<QChartView*>(dialog.Tabs()->widget(CAfterActionDlg::kStrengthTab));
    ASSERT_NE(view, nullptr);
    QScatterSeries* markers = dialog.Markers(CAfterActionDlg::kStrengthTab).value(0);
    ASSERT_TRUE(markers && markers->count() > 0);
    const QPointF marker = markers->at(0);
    const QString said = dialog.MarkerText(CAfterActionDlg::kStrengthTab, marker.x());
    // A marker is held in chart values, while mouse positions are in view pixels: the value
    // becomes a position in the chart, then in the scene, then in the view.
    const QPoint at = view->mapFromScene(view->chart()->mapToScene(view->chart()->mapToPosition(marker, markers)));
    EXPECT_EQ(dialog.MarkerTextAt(CAfterActionDlg::kStrengthTab, at), said);
    EXPECT_EQ(dialog.MarkerTextAt(CAfterActionDlg::kStrengthTab, at + QPoint(40, 40)), QString());

    // QToolTip shows its text in a top-level label with this object name; an empty result means
    // that no tip is visible.
    auto tipShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                return qobject_cast<QLabel*>(w)->text();
        return QString();
    };
    emit markers->hovered(marker, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tipShown().isEmpty(); }));
    // The pointer rests: the view gets its tool tip event.
    QHelpEvent rest(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &rest);
    // Qt takes a tip down after a short delay, so an immediate check would pass even if the tip
    // had been told to hide.
    QTest::qWait(600);
    EXPECT_EQ(tipShown().toStdString(), PlainTip(said).toStdString());
    // Resting off every marker takes it down.
    QHelpEvent away(QEvent::ToolTip, at + QPoint(40, 40), view->viewport()->mapToGlobal(at + QPoint(40, 40)));
    QApplication::sendEvent(view->viewport(), &away);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The label is removed by deferred deletion, which is flushed here before looking; a label
        // that is hidden but not yet deleted still counts as there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label"))
                return false;
        return true;
    }));
    dialog.close();
}

TEST_F(AfterActionReport, TheTableOfFormationsAddsUpToTheArmies)
{
    CAfterActionDlg dialog(doc);
    QTableWidget* table = dialog.FormationTable();
    ASSERT_NE(table, nullptr);
    // Columns: men at start 1, killed 2, wounded 3, missing 4, casualties 5, eliminated 8.
    const int columns[] = {1, 2, 3, 4, 5, 8};
    std::uint64_t corpsSums[2][9] = {};
    std::uint64_t armies[2][9] = {};
    // Column 0 carries the row's level under UserRole and its side under the next role; the number
    // cells carry the raw value under UserRole, free of the display format. An army row is stored
    // and corps rows are summed, while rows of other levels are passed over.
    for (int r = 0; r < table->rowCount(); ++r) {
        const int level = table->item(r, 0)->data(Qt::UserRole).toInt();
        const int side = table->item(r, 0)->data(Qt::UserRole + 1).toInt();
        for (int c : columns) {
            const auto v = table->item(r, c)->data(Qt::UserRole).toULongLong();
            if (level == FormationRow::kArmy)
                armies[side][c] = v;
            else if (level == FormationRow::kCorps)
                corpsSums[side][c] += v;
        }
    }
    for (int side = 0; side < 2; ++side) {
        SideStats stats;
        stats = doc.GetSideStats(side);
        for (int c : columns)
            EXPECT_EQ(corpsSums[side][c], armies[side][c]) << "side " << side << " column " << c;
        // The corps and the army row could agree and both be wrong, so the army row is also held
        // against the document's own statistics.
        EXPECT_EQ(armies[side][1], stats.m_initialStrength);
        EXPECT_EQ(armies[side][2], stats.m_dead);
        EXPECT_EQ(armies[side][5], stats.m_casualties);
    }
    EXPECT_GT(armies[0][5] + armies[1][5], 0u) << "the first day's afternoon is meant to cost men";
}

// The zones count where the men fell and the armies what their brigades lost: the Zones tab
// says so, with both sums, under its chart and in its tip.
TEST_F(AfterActionReport, TheZonesTabSaysWhatItCountsBesideTheArmiesLosses)
{
    CAfterActionDlg dialog(doc);
    QLabel* note = dialog.ZoneNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(dialog.Tabs()->widget(CAfterActionDlg::kZonesTab)->isAncestorOf(note));
    const QString text = note->text();
    for (int side = 0; side < 2; ++side) {
        // Both sums have to appear in the note after the side's name: this one adds up the zones'
        // losses from the record, the other is the side's casualties from the document.
        std::uint32_t zones = 0;
        for (const ZoneLoss& z : ZoneLosses(dialog.Record()))
            zones += z.losses[static_cast<std::size_t>(side)];
        const std::string name = SideName(side);
        EXPECT_TRUE(text.contains(QString::fromStdString(name + " " + FormatThousands(zones)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdString(name + " " + FormatThousands(doc.GetSideStats(side).m_casualties))))
            << text.toStdString();
    }
    EXPECT_TRUE(dialog.Tabs()->tabToolTip(CAfterActionDlg::kZonesTab).contains(QStringLiteral("where they fell")));
}

TEST_F(AfterActionReport, EachTabSavesAsAPictureTheSamplesAsValuesAndTheMapShowsWhereMenFell)
{
    CAfterActionDlg dialog(doc);
    dialog.show();
    TempDir dir("brv-report-test");
    for (int tab = 0; tab < CAfterActionDlg::kTabCount; ++tab) {
        // A tab has to be current and its pending events processed before it is pictured, so that
        // it has been laid out.
        dialog.Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        SaveScreenshot(dialog, ("after_action_tab" + std::to_string(tab)).c_str());
        const QString path = QString::fromStdString(dir / ("tab" + std::to_string(tab) + ".png"));
        ASSERT_TRUE(dialog.SaveTabPicture(static_cast<CAfterActionDlg::Tab>(tab), path)) << tab;
        const QImage saved(path);
        EXPECT_FALSE(saved.isNull()) << tab;
        EXPECT_GT(saved.width(), 300) << tab;
    }

    const QString csv = QString::fromStdString(dir / "samples.csv");
    ASSERT_TRUE(dialog.SaveSamplesCsv(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    // One line per sample plus the header; trimmed drops a final newline, which would otherwise
    // add an empty line to the split.
    EXPECT_EQ(static_cast<std::size_t>(lines.size()), dialog.Record().Samples().size() + 1);
    EXPECT_TRUE(lines.front().startsWith("tick,date,time,union_troops"));

    // The cell where the most fell is drawn red over the map; a cell without losses keeps the map.
    const auto& cells = dialog.Record().Cells();
    // On an empty range max_element returns the end, which must not be dereferenced.
    ASSERT_FALSE(cells.empty());
    const RecordCell& worst = *std::max_element(cells.begin(), cells.end(), [](const RecordCell& a, const RecordCell& b) {
        return a.losses[0] + a.losses[1] < b.losses[0] + b.losses[1];
    });
    const QImage& map = dialog.HeatMap();
    // A cell covers 8 units and the picture is scaled by 1.5; adding 4 takes the cell's centre.
    // Column 10 gives (80 + 4) * 1.5 = 126.
    const QColor hot = map.pixelColor(static_cast<int>((worst.column * 8 + 4) * 1.5), static_cast<int>((worst.row * 8 + 4) * 1.5));
    EXPECT_GT(hot.red(), hot.green() + 80);
}

}  // namespace
