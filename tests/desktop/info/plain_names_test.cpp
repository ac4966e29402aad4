// Names come from the game file, and a game file may hold anything: every window shows a name
// as it is written, markup and all, never as bold, italic or red.

#include "core/board/war_game_board.h"
#include "core/board/war_zone.h"
#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/scripted_message_box.h"
#include "core/toolkit/random.h"
#include "core/units/brigade.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "desktop/app/window_helpers.h"
#include "desktop/info/after_action_dlg.h"
#include "desktop/info/select_by_name_dlg.h"
#include "desktop/info/troop_stats_dlg.h"
#include "desktop/info/unit_info_dlg.h"
#include "desktop/info/zone_info_dlg.h"
#include "desktop/test_app.h"
#include "desktop/view/view_input.h"
#include "scoped_state.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tags make the two readings differ: shown as plain text this stays as typed, while read as
// rich text it comes out as "Bold X", so comparing with the raw string tells which one a window
// used.
const std::string kMarkup = "<b>Bold</b> <font color=red>X</font>";

// What a reader sees of a label: its text, or what the markup in it comes to where the label
// reads it as rich text.
QString Shown(const QLabel& label)
{
    // A label left on AutoText lets Qt guess from the text itself, so the same guess is made here.
    // Without it, a label that merely forgot to ask for plain text would pass as showing the name
    // as written.
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich)
        return label.text();
    // The document drops the tags and decodes entities, so "<i>Col.</i> Abel &amp; 1" comes back
    // as "Col. Abel & 1". A label whose text was escaped first comes back as the original name,
    // and passes just as a plain one does.
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

// Qt gives no access to the label behind QToolTip, so it is looked for among the top-level widgets
// by the object name Qt sets on it. A hidden label does not count; the result is null while no tip
// is visible.
QLabel* ToolTipLabel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

// The tool tip up on the screen, as a reader sees it; empty while none is up.
QString ShownTip()
{
    const QLabel* tip = ToolTipLabel();
    return tip ? Shown(*tip) : QString();
}

// Whether the tip up on the screen shows each of the text's lines whole on a line of its own.
bool TipKeepsItsLines(const QString& text)
{
    const QLabel* tip = ToolTipLabel();
    if (!tip)
        return false;
    // Width and height together rule out wrapping. The label must be as wide as the widest line,
    // and lower than one line more than the text has: a text of two lines must take less than
    // three line spacings, which leaves under one line for padding.
    const QFontMetrics metrics(tip->font());
    int widest = 0;
    const QStringList lines = text.split('\n');
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return tip->contentsRect().width() >= widest && tip->contentsRect().height() < (lines.size() + 1) * metrics.lineSpacing();
}

// Takes the tip down and lets its window go.
void HideTip()
{
    // hideText may leave the label alive for a while, and its deletion is a deferred event, so the
    // wait delivers those events itself. It ends when no tip label is left, hidden or visible;
    // otherwise the next wait for a tip could be met by the old one.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label"))
                return false;
        return true;
    }));
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The test game with markup in every name, through a game file, played for an hour so that
// brigades have arrived (the report's markers) and fought.
class PlainNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application must exist before a widget is made, and the settings are global, so they
        // go back to their defaults before the game is built.
        TestApp();
        g_app = AppSettings{};
        ResetPresentationRandom();
        {
            // The builder lives in its own block: it marks the names, saves them and is gone
            // before the file is opened. What the tests see has therefore been through both saving
            // and loading.
            CBrellhavenDoc builder;
            BuildTestGame(builder);
            // The zone list can hold empty places, hence the null check here and in the chart
            // test.
            for (const auto& zone : builder.GetBoard().GetZones())
                if (zone)
                    zone->SetName(kMarkup + " Fields " + std::to_string(zone->GetNumber()));
            // The running number keeps the names apart and starts at 1, so brigade index 0 is
            // "Brigade 1". The commander also carries an entity, which has to stay "&amp;" on the
            // screen and not turn into "&".
            int i = 0;
            for (const auto& b : builder.GetBrigades()) {
                b->SetName(kMarkup + " Brigade " + std::to_string(++i));
                b->SetCommander("<i>Col.</i> Abel &amp; " + std::to_string(i));
                b->SetDescription("<font color=red>Raised</font> in the <u>hills</u>");
            }
            for (const auto& d : builder.GetDivisions()) {
                d->SetName("<u>" + d->GetName() + "</u>");
                d->SetCommander("<b>Brig. Gen.</b> " + d->GetCommander());
            }
            for (const auto& c : builder.GetCorpsList()) {
                c->SetName("<i>" + c->GetName() + "</i>");
                c->SetCommander("<font color=red>Maj. Gen.</font> " + c->GetCommander());
            }
            ASSERT_TRUE(builder.SaveGame(path).ok);
        }
        ASSERT_TRUE(doc.OnOpenDocument(path));
        doc.OnSpeed(1);
        doc.OnStart();
        CTimeMgr& clock = doc.GetClock();
        // The clock is driven by hand, so an hour of game time passes without waiting for real
        // timers. The IsRunning check ends the loop if play stops early; without it a stopped
        // clock that no longer advances would keep it going for good.
        const std::int32_t until = clock.GetTime() + 3600;
        while (clock.GetTime() < until && clock.IsRunning())
            clock.OnTimer(clock.GetTimerId());
        doc.OnStop();
    }

    CBrigade& Brigade(int i) { return *doc.GetBrigades()[static_cast<std::size_t>(i)]; }
    // A brigade on the board.
    CBrigade& OnBoard()
    {
        // Falls back on brigade 0 when none is on the board, so the reference is valid as long as
        // the game has a brigade.
        for (const auto& b : doc.GetBrigades())
            if (b->IsOnBoard())
                return *b;
        return Brigade(0);
    }

    // Declaration order matters, since members are built downwards and destroyed upwards: the path
    // is made from the directory, and the scoped message box refers to the box above it.
    ScopedAppSettings savedApp;
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox scopedBoxes{boxes};
    TempDir dir{"brv-plain-names"};
    std::string path = dir / "marked.brv";
    CBrellhavenDoc doc;
};

TEST_F(PlainNames, TheInformationWindowsShowNamesAsWritten)
{
    CBrigade& b = OnBoard();
    const CDivision& division = *doc.GetDivisions()[b.GetDivisionIndex()];
    const CCorps& corps = *doc.GetCorpsList()[b.GetCorpsIndex()];
    const CWarZone& zone = *doc.GetBoard().GetZone(1);

    CZoneInfoDlg zoneWindow;
    zoneWindow.SetZone(1, zone.GetName(), zone.GetCasualties(0), zone.GetCasualties(1), zone.GetKind());
    CUnitInfoDlg unitWindow(doc, doc.IndexOfBrigade(&b), 0, SELECT_BRIGADE);
    CTroopStatsDlg stats(&doc, nullptr);
    // One selection feeds two windows at different levels, so the title is tested with a brigade's
    // commander and with a division's.
    CSelection selection;
    ASSERT_TRUE(selection.Add(&b));
    stats.UpdateFromSelection(selection, SELECT_BRIGADE);
    CTroopStatsDlg divisionStats(&doc, nullptr);
    divisionStats.UpdateFromSelection(selection, SELECT_DIVISION);

    // Gives null for a missing control as well as for one that is not a label; the loop asserts on
    // that before it reads the label.
    auto label = [](const QWidget& window, int id) { return qobject_cast<QLabel*>(GetControl(&window, id)); };
    struct Case
    {
        const char* where;
        const QLabel* label;
        std::string expected;
    };
    const Case cases[] = {
        {"zone window: the zone", label(zoneWindow, IDC_ZONE_NAME), zone.GetName()},
        {"unit window: the brigade", label(unitWindow, IDC_UNIT_BRIGADE), b.GetName()},
        {"unit window: the division", label(unitWindow, IDC_UNIT_DIVISION), division.GetName()},
        {"unit window: the corps", label(unitWindow, IDC_UNIT_CORPS), corps.GetName()},
        {"unit window: the commander", label(unitWindow, IDC_UNIT_COMMANDER), b.GetCommander()},
        {"unit window: the description", label(unitWindow, IDC_UNIT_DESCRIPTION), b.GetDescription()},
        {"troop statistics: the commander", &stats.Title(), b.GetCommander()},
        {"troop statistics: the brigade", label(stats, IDC_STATS_SUBTITLE), b.GetName() + ", Infantry"},
        {"troop statistics: the division's commander", &divisionStats.Title(), division.GetCommander()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(Shown(*c.label).toStdString(), c.expected);
    }

    // Select by Name's lines are plain items of a list.
    CSelectByNameDlg byName(&doc, &selection);
    // The dialog is filled without being shown. It opens on the army of the selected brigade, so
    // the first line matches only while that brigade's corps is the first one listed there.
    byName.OnInitDialog();
    EXPECT_EQ(byName.List().item(0)->text().toStdString(), corps.GetName() + " -- " + corps.GetCommander());
}

TEST_F(PlainNames, TipsShowNamesAsWritten)
{
    // The map's tip over a brigade and over a zone's number.
    AppSettings options;
    options.CombatZones = true;
    CBattleMapView view;
    view.SetGame(&doc, &options);
    view.resize(640, 424);
    view.show();
    QApplication::processEvents();
    CBrigade& b = OnBoard();
    // The brigade's board position becomes a window position, which serves both TipAt and the
    // event below, so the two speak of the same spot.
    const Point piece = view.GetScroller().BoardToWindow(b.GetPoint(0));
    const std::string brigadeTip = view.TipAt(piece);
    // Searching backwards from position 0 can match at the very start only, so this asks whether
    // the tip begins with the name.
    ASSERT_EQ(brigadeTip.rfind(b.GetName(), 0), 0u) << brigadeTip;
    // Sending the help event directly stands in for resting the mouse over the piece and waiting
    // out the tool tip delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(piece.x, piece.y), view.mapToGlobal(QPoint(piece.x, piece.y)));
    QApplication::sendEvent(&view, &help);
    ASSERT_TRUE(QTest::qWaitFor([] { return ToolTipLabel() != nullptr; }));
    EXPECT_EQ(ShownTip().toStdString(), brigadeTip);
    EXPECT_TRUE(TipKeepsItsLines(Q(brigadeTip)));
    HideTip();

    // The report's markers: what happened, and to whom.
    CAfterActionDlg report(doc);
    report.show();
    QApplication::processEvents();
    QScatterSeries* markers = report.Markers(CAfterActionDlg::kStrengthTab).value(0);
    ASSERT_NE(markers, nullptr);
    ASSERT_GT(markers->count(), 0) << "brigades arrived during the hour";
    // The marker's x value is the key to its text. The check that follows makes sure the text
    // holds a marked-up name, since otherwise the comparison with the tip would prove nothing.
    const QString said = report.MarkerText(CAfterActionDlg::kStrengthTab, markers->at(0).x());
    ASSERT_TRUE(said.contains(Q(kMarkup + " Brigade "))) << said.toStdString();
    // Emitting the chart's own signal takes the place of moving the mouse onto the marker; true
    // means the pointer has come onto it.
    emit markers->hovered(markers->at(0), true);
    ASSERT_TRUE(QTest::qWaitFor([] { return ToolTipLabel() != nullptr; }));
    EXPECT_EQ(ShownTip().toStdString(), said.toStdString());
    EXPECT_TRUE(TipKeepsItsLines(said)) << said.toStdString();
    HideTip();
    report.close();
}

TEST_F(PlainNames, TheReportsZoneChartShowsTheZonesNamesAsWritten)
{
    CAfterActionDlg report(doc);
    report.show();
    report.Tabs()->setCurrentIndex(CAfterActionDlg::kZonesTab);
    QApplication::processEvents();
    auto* view = report.Tabs()->currentWidget()->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    QStringList shown;
    // The names are read from the text items in the chart's scene. toPlainText gives them as
    // displayed, so a name taken for markup would appear here without its tags.
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            shown << text->toPlainText();
    for (const auto& zone : doc.GetBoard().GetZones()) {
        if (!zone)
            continue;
        // The list is searched for an entry equal to the whole name, so a label that was shortened
        // fails as well as one that lost its tags.
        EXPECT_TRUE(shown.contains(Q(zone->GetName()))) << zone->GetName() << " among\n"
                                                        << shown.join('\n').toStdString();
    }
    report.close();
}

}  // namespace
