/*
 * Presents a battle's record as a tabbed dialog: line charts over time, losses by zone, a table of
 * formations and a map of where men fell. The constructor takes its own copy of the record, brings
 * it up to the present and builds the pages from that snapshot, so the charts, tips and exports
 * agree with each other. Chart markers carry no text; the hover signal and the event filter both
 * look the events up again from a marker's x. The function at the end holds play still while the
 * dialog is open.
 */
#include "desktop/info/after_action_dlg.h"

#include "core/game/battle_report.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/message_box.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "desktop/app/window_helpers.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QHelpEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The game's look: the parchment of the information windows, their ink and period face.
const QColor kParchment(232, 220, 186);
const QColor kPaper(242, 234, 210);
const QColor kInk(40, 32, 24);
// Indexed by side, so a side used with it must be 0 or 1.
const QColor kSideColour[2] = {QColor(43, 74, 139), QColor(139, 43, 43)};
// The fourth value is alpha: at 80 of 255 the paper and grid still show through the band.
const QColor kNight(58, 53, 80, 80);
// Enlarges the 640 by 424 map to 960 by 636; the loss cells are scaled by the same factor so that
// they stay in place.
constexpr double kMapScale = 1.5;

QFont PeriodFont(int pixels, bool bold = false)
{
    // Sized in pixels, not points, so the text keeps its proportion to the pixel sizes used in
    // this dialog whatever the screen's DPI.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Game text (Latin-1) for the screen.
QString Text(const std::string& s)
{
    // The conversion is explicit because QString reads a plain std::string as UTF-8, which would
    // garble accented letters: the single byte 0xE9 is an e acute in Latin-1 but no valid UTF-8.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QString Thousands(std::uint32_t v)
{
    // Widened before formatting, so counts above the signed 32-bit range stay positive.
    return QString::fromStdString(FormatThousands(static_cast<long long>(v)));
}

void StyleChart(QChart* chart, const QString& title)
{
    chart->setTitle(title);
    chart->setTitleFont(PeriodFont(17, true));
    chart->setTitleBrush(kInk);
    chart->setBackgroundBrush(kParchment);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundBrush(kPaper);
    // Qt Charts leaves the plot area's background hidden by default; without this the paper brush
    // would have no effect.
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setFont(PeriodFont(13));
    chart->legend()->setLabelColor(kInk);
    chart->legend()->setAlignment(Qt::AlignBottom);
}

void StyleAxis(QAbstractAxis* axis)
{
    axis->setLabelsFont(PeriodFont(12));
    axis->setLabelsColor(kInk);
    axis->setLinePenColor(kInk);
    axis->setGridLineColor(QColor(190, 172, 130));
}

void HideFromLegend(QChart* chart, QAbstractSeries* series)
{
    // The legend has markers only for series already in the chart, so this must run after
    // addSeries or it finds nothing to hide.
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

// Which of a chart's marker series an event belongs on: the side's, or the battle's own
// (nights and decisions); -1 for events the charts leave out.
int MarkerSeriesOf(const RecordEvent& e)
{
    // The result indexes both m_markers and m_markerEvents: 0 and 1 are the sides, 2 the battle.
    // For the remaining kinds the event's b field chooses the side, and any value but 1 counts as
    // side 0.
    switch (e.kind) {
    case RecordEventKind::Nightfall:
    case RecordEventKind::Decision: return 2;
    case RecordEventKind::ObjectiveLeft: return -1;
    default: return e.b == 1 ? 1 : 0;
    }
}

QString Moment(std::int32_t t)
{
    const CBattleTime time(t);
    return QString::fromStdString(DateText(time) + ", " + TimeText(time));
}

}  // namespace

CAfterActionDlg::CAfterActionDlg(const CBrellhavenDoc& doc, QWidget* parent) : QDialog(parent)
{
    // From here on the dialog works on its own copy. Starting and capturing change only that copy,
    // which is how a const document can be reported on even when its record was not yet started.
    m_record = doc.GetRecord();
    if (!m_record.IsStarted())
        m_record.Start(doc);
    // Must come before any page is built: the heading's end time, the charts and the tables all
    // read the state captured here.
    m_record.CaptureState(doc);

    setWindowTitle(QStringLiteral("After-Action Report"));
    setFont(PeriodFont(14));
    setStyleSheet(QStringLiteral(
        "QDialog { background: rgb(232,220,186); }"
        "QTabWidget::pane { border: 1px solid rgb(150,120,80); background: rgb(232,220,186); }"
        "QTabBar::tab { background: rgb(222,204,160); color: rgb(40,32,24); padding: 4px 14px;"
        " border: 1px solid rgb(150,120,80); border-bottom: none; }"
        "QTabBar::tab:selected { background: rgb(242,234,210); font-weight: bold; }"
        "QLabel { color: rgb(40,32,24); }"
        "QPushButton { color: rgb(46,30,16); background: rgb(222,204,160); border: 2px outset rgb(150,120,80);"
        " padding: 3px 12px; }"
        "QPushButton:pressed { border-style: inset; }"
        "QTableWidget { background: rgb(242,234,210); color: rgb(40,32,24); gridline-color: rgb(190,172,130); }"
        "QHeaderView::section { background: rgb(222,204,160); color: rgb(40,32,24); border: 1px solid rgb(190,172,130);"
        " font-weight: bold; }"));

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("From %1 to %2").arg(Moment(m_record.GetStartTime()), Moment(m_record.GetStateTime())), this);
    heading->setFont(PeriodFont(18, true));
    layout->addWidget(heading);

    m_tabs = new QTabWidget(this);
    m_tabs->setFont(PeriodFont(14));
    // LineChart indexes these lists by marker series (0, 1 or 2) and appends to them, so all three
    // must exist before either chart is made.
    m_markerEvents[0].resize(3);
    m_markerEvents[1].resize(3);
    m_tabs->addTab(LineChart(kStrengthTab, QStringLiteral("Men in the field"),
                             [](const RecordSideSample& s) { return s.troops; }),
                   QStringLiteral("Strength"));
    m_tabs->addTab(LineChart(kCasualtiesTab, QStringLiteral("Killed, wounded and missing"),
                             [](const RecordSideSample& s) { return s.Casualties(); }),
                   QStringLiteral("Casualties"));
    // Pages must be added in the order of the Tab values. setTabToolTip and SaveTabPicture use a
    // Tab as the tab's index, and AskAndSaveTab casts the current index back to a Tab.
    m_tabs->addTab(ZonePage(), QStringLiteral("Zones"));
    m_tabs->setTabToolTip(kZonesTab, Text(ZoneCountTip()));
    m_tabs->addTab(FormationsPage(), QStringLiteral("Formations"));
    m_tabs->addTab(MapPage(), QStringLiteral("Map"));
    layout->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* png = new QPushButton(QStringLiteral("Save &Picture..."), this);
    auto* csv = new QPushButton(QStringLiteral("Export &Samples..."), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    buttons->addWidget(png);
    buttons->addWidget(csv);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(png, &QPushButton::clicked, this, &CAfterActionDlg::AskAndSaveTab);
    connect(csv, &QPushButton::clicked, this, &CAfterActionDlg::AskAndSaveCsv);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(1040, 760);
}

CAfterActionDlg::~CAfterActionDlg() = default;

QChartView* CAfterActionDlg::LineChart(Tab tab, const QString& title,
                                       const std::function<std::uint32_t(const RecordSideSample&)>& value)
{
    // Turns battle time into chart x. Marks, nights, samples and events all take their x from this
    // one axis, so they line up.
    const ChartAxis axis = BattleAxis(m_record);
    const auto& samples = m_record.Samples();
    auto* chart = new QChart;
    StyleChart(chart, title);

    // Starts at 1 rather than 0, so a record without samples, or with only zeros, still gives the
    // y axis a range with some height.
    std::uint32_t maxValue = 1;
    for (const RecordSample& s : samples)
        for (const RecordSideSample& side : s.sides)
            maxValue = std::max(maxValue, value(side));
    // Leaves 8 percent of room above the highest point: a peak of 1000 gives 1080 before rounding.
    double top = maxValue * 1.08;

    auto* xAxis = new QCategoryAxis;
    // Puts each label at its mark's x; the default would centre it in the stretch between two
    // marks.
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setRange(0, axis.width);
    for (const ChartAxis::Mark& m : axis.marks) {
        QString label = QString::fromStdString(m.label);
        // Category labels must differ: the same hour on another day gets an invisible mark.
        while (xAxis->categoriesLabels().contains(label))
            label += QChar(0x200B);
        // QCategoryAxis takes a category only if its value lies beyond the last one, so the marks
        // must come in ascending x.
        xAxis->append(label, m.x);
    }
    StyleAxis(xAxis);
    auto* yAxis = new QValueAxis;
    yAxis->setRange(0, top);
    yAxis->applyNiceNumbers();
    // applyNiceNumbers may have raised the maximum. Reading it back lets the night bands reach the
    // real top of the plot and places the battle's markers relative to it.
    top = yAxis->max();
    yAxis->setLabelFormat(QStringLiteral("%.0f"));
    StyleAxis(yAxis);
    // Both axes have to belong to the chart before a series can be attached to them, and each
    // series must in turn be added to the chart before its attachAxis calls.
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    // Nights first, under the lines.
    for (const ChartAxis::Band& n : axis.nights) {
        // An area series does not own its two edge lines, so the chart is made their parent and
        // deletes them.
        auto* upper = new QLineSeries(chart);
        auto* lower = new QLineSeries(chart);
        upper->append(n.from, top);
        upper->append(n.to, top);
        lower->append(n.from, 0);
        lower->append(n.to, 0);
        auto* band = new QAreaSeries(upper, lower);
        band->setName(QStringLiteral("Night"));
        band->setBrush(kNight);
        band->setPen(Qt::NoPen);
        chart->addSeries(band);
        band->attachAxis(xAxis);
        band->attachAxis(yAxis);
        // Compares addresses to find the first band. It alone keeps its legend entry, so several
        // nights are listed as a single "Night".
        if (&n != &axis.nights.front())
            HideFromLegend(chart, band);
    }

    // The two line charts share arrays with two slots: 0 for strength, 1 for casualties.
    // MarkerTextAt, Line, Markers and MarkerText use the same mapping.
    const int t = tab == kStrengthTab ? 0 : 1;
    for (int side = 0; side < 2; ++side) {
        auto* line = new QLineSeries;
        line->setName(QString::fromUtf8(SideName(side)));
        QPen pen(kSideColour[side]);
        pen.setWidth(2);
        line->setPen(pen);
        for (std::size_t i = 0; i < samples.size(); ++i)
            line->append(axis.sampleX[i], value(samples[i].sides[side]));
        chart->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
        m_lines[t][side] = line;
    }

    const QColor markerColour[3] = {kSideColour[0], kSideColour[1], kInk};
    for (int m = 0; m < 3; ++m) {
        auto* markers = new QScatterSeries;
        markers->setName(m == 2 ? QStringLiteral("Night, decision") : QStringLiteral("%1 events").arg(SideName(m)));
        markers->setMarkerSize(9);
        markers->setColor(markerColour[m]);
        markers->setBorderColor(kPaper);
        m_markers[t].append(markers);
    }
    // A side's event sits at the value of the last sample not later than it. With samples of 500,
    // 480 and 450 men at times 0, 60 and 120, an event at 90 is placed at 480, not at a value
    // between two samples. An event before the first sample takes the first value. The early break
    // relies on samples being in time order.
    for (const RecordEvent& e : m_record.Events()) {
        const int m = MarkerSeriesOf(e);
        if (m < 0)
            continue;
        // Nights and decisions belong to neither line, so they stand in a row just under the top
        // edge: at 1164 on an axis that ends at 1200.
        double y = top * 0.97;
        if (m < 2) {
            std::uint32_t v = samples.empty() ? 0 : value(samples.front().sides[m]);
            for (const RecordSample& s : samples) {
                if (s.time > e.time)
                    break;
                v = value(s.sides[m]);
            }
            y = v;
        }
        m_markers[t][m]->append(axis.XOf(e.time), y);
        // Stores a pointer into m_record's event list, so that list must not change while the
        // dialog lives. Nothing after the constructor's capture alters it.
        m_markerEvents[t][static_cast<std::size_t>(m)].push_back(&e);
    }
    // The markers join the chart only now, with their points complete and after the lines, so that
    // they are drawn on top of them.
    for (int m = 0; m < 3; ++m) {
        QScatterSeries* markers = m_markers[t][m];
        chart->addSeries(markers);
        markers->attachAxis(xAxis);
        markers->attachAxis(yAxis);
        // Only the point's x is passed on. MarkerText finds the events by position, so one tip
        // names everything that happened at that moment, including events from the other marker
        // series.
        connect(markers, &QScatterSeries::hovered, this, [this, tab](const QPointF& point, bool state) {
            if (state)
                QToolTip::showText(QCursor::pos(), PlainTip(MarkerText(tab, point.x())), this);
            else
                QToolTip::hideText();
        });
    }

    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    // A pointer resting on a marker keeps its tip (eventFilter).
    view->viewport()->installEventFilter(this);
    // Registers the view for MarkerTextAt, eventFilter and SaveTabPicture, which check this entry
    // before they use it.
    m_views[tab] = view;
    return view;
}

QString CAfterActionDlg::MarkerTextAt(Tab tab, QPoint viewportPoint) const
{
    // Only the two line charts have markers; other tabs, or a chart not yet built, give an empty
    // text.
    if ((tab != kStrengthTab && tab != kCasualtiesTab) || !m_views[tab])
        return {};
    const QChartView& view = *m_views[tab];
    for (QScatterSeries* markers : m_markers[tab == kStrengthTab ? 0 : 1]) {
        // The marker's radius plus two pixels of tolerance. A size of 9 gives 4 + 2 = 6, measured
        // as horizontal plus vertical distance: a pointer off by (4, 2) hits, one off by (4, 3)
        // misses.
        const int reach = static_cast<int>(markers->markerSize() / 2) + 2;
        for (const QPointF& point : markers->points()) {
            // Goes from axis values to chart position, to scene, to viewport pixels. Computed
            // afresh each time, so it stays right after the dialog is resized.
            const QPoint at = view.mapFromScene(view.chart()->mapToScene(view.chart()->mapToPosition(point, markers)));
            if ((at - viewportPoint).manhattanLength() <= reach)
                return MarkerText(tab, point.x());
        }
    }
    return {};
}

bool CAfterActionDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends this event when the pointer comes to rest, whereas the hovered signal fires on
    // entering or leaving a marker. Both show the same text, so the tip does not change between
    // them.
    if (event->type() == QEvent::ToolTip) {
        for (Tab tab : {kStrengthTab, kCasualtiesTab}) {
            if (!m_views[tab] || watched != m_views[tab]->viewport())
                continue;
            // The chart's own handling takes every tip down where none of its items has one.
            const auto* help = static_cast<QHelpEvent*>(event);
            const QString text = MarkerTextAt(tab, help->pos());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), PlainTip(text), this);
            // Reports the event as handled even when there is no text, which keeps it from the
            // chart view's own tip handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QLineSeries* CAfterActionDlg::Line(Tab tab, int side) const
{
    if ((tab != kStrengthTab && tab != kCasualtiesTab) || side < 0 || side > 1)
        return nullptr;
    // The arrays are indexed by chart slot, not by Tab, hence the guard above and the mapping
    // here.
    return m_lines[tab == kStrengthTab ? 0 : 1][side];
}

QList<QScatterSeries*> CAfterActionDlg::Markers(Tab tab) const
{
    if (tab != kStrengthTab && tab != kCasualtiesTab)
        return {};
    return m_markers[tab == kStrengthTab ? 0 : 1];
}

QString CAfterActionDlg::MarkerText(Tab tab, double x) const
{
    if (tab != kStrengthTab && tab != kCasualtiesTab)
        return {};
    const int t = tab == kStrengthTab ? 0 : 1;
    // Rebuilt from the unchanged record, so it yields the same x values that placed the markers.
    const ChartAxis axis = BattleAxis(m_record);
    QStringList lines;
    // Gathers every event whose x lies within 0.05 of the given one; for x = 12, an event at 12.03
    // is included and one at 12.06 is not. The tolerance avoids comparing doubles for equality.
    // Lines come out by series: side 0, side 1, then nights and decisions.
    for (const auto& series : m_markerEvents[t])
        for (const RecordEvent* e : series)
            if (std::abs(axis.XOf(e->time) - x) < 0.05)
                lines << Moment(e->time) + QStringLiteral(": ") + Text(DescribeEvent(m_record, *e));
    return lines.join('\n');
}

QWidget* CAfterActionDlg::ZonePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 6);
    // The chart is not entered in m_views, so saving this tab grabs the whole page, with the note
    // below the bars.
    QChartView* chart = ZoneChart();
    chart->setToolTip(Text(ZoneCountTip()));
    layout->addWidget(chart, 1);
    // What the bars count, and why their sum is not the armies' losses.
    m_zoneNote = new QLabel(Text(ZoneAccountText(AccountForZones(m_record))), page);
    m_zoneNote->setWordWrap(true);
    m_zoneNote->setFont(PeriodFont(13));
    m_zoneNote->setContentsMargins(10, 0, 10, 0);
    m_zoneNote->setToolTip(Text(ZoneCountTip()));
    layout->addWidget(m_zoneNote);
    return page;
}

QChartView* CAfterActionDlg::ZoneChart()
{
    const std::vector<ZoneLoss> zones = ZoneLosses(m_record);
    auto* chart = new QChart;
    StyleChart(chart, QStringLiteral("Losses by zone"));
    auto* series = new QHorizontalBarSeries;
    QStringList names;
    QBarSet* sets[2];
    // Bars list from the top down in the zones' order.
    for (int side = 0; side < 2; ++side) {
        sets[side] = new QBarSet(QString::fromUtf8(SideName(side)));
        sets[side]->setColor(kSideColour[side]);
        sets[side]->setBorderColor(kInk);
    }
    std::uint32_t maxValue = 1;
    // A vertical category axis counts from the bottom, so the zones are walked backwards: A, B, C
    // go in as C, B, A and A ends on top. Names and both bar sets are filled in the same pass,
    // because they are matched by index alone.
    for (auto it = zones.rbegin(); it != zones.rend(); ++it) {
        // The chart draws its labels as rich text: a zone's name goes in escaped.
        names << Text(it->name).toHtmlEscaped();
        for (int side = 0; side < 2; ++side) {
            *sets[side] << it->losses[side];
            maxValue = std::max(maxValue, it->losses[side]);
        }
    }
    series->append(sets[0]);
    series->append(sets[1]);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    for (QBarSet* set : sets) {
        set->setLabelColor(kInk);
        set->setLabelFont(PeriodFont(12));
    }
    chart->addSeries(series);
    auto* yAxis = new QBarCategoryAxis;
    yAxis->append(names);
    StyleAxis(yAxis);
    auto* xAxis = new QValueAxis;
    // The 15 percent of extra width makes room for the numbers printed beyond the bars' ends: a
    // longest bar of 200 gives a range to 230 before rounding.
    xAxis->setRange(0, maxValue * 1.15);
    xAxis->applyNiceNumbers();
    xAxis->setLabelFormat(QStringLiteral("%.0f"));
    StyleAxis(xAxis);
    chart->addAxis(yAxis, Qt::AlignLeft);
    chart->addAxis(xAxis, Qt::AlignBottom);
    series->attachAxis(yAxis);
    series->attachAxis(xAxis);
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

QWidget* CAfterActionDlg::FormationsPage()
{
    const std::vector<FormationRow> rows = ::FormationTable(m_record);
    const QStringList heads = {QStringLiteral("Formation"), QStringLiteral("Men at start"), QStringLiteral("Killed"),
                               QStringLiteral("Wounded"),   QStringLiteral("Missing"),      QStringLiteral("Casualties"),
                               QStringLiteral("% lost"),    QStringLiteral("Brigades"),     QStringLiteral("Eliminated")};
    m_table = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(heads.size()));
    m_table->setHorizontalHeaderLabels(heads);
    m_table->verticalHeader()->setVisible(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setFont(PeriodFont(14));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const FormationRow& row = rows[static_cast<std::size_t>(r)];
        // The hierarchy is shown by indentation within one flat list: none for an army, four
        // spaces for a corps, eight for anything below.
        const QString indent = row.level == FormationRow::kArmy    ? QString()
                               : row.level == FormationRow::kCorps ? QStringLiteral("    ")
                                                                   : QStringLiteral("        ");
        auto* name = new QTableWidgetItem(indent + Text(row.name));
        // Keeps the row's level, and on the next line its side, as data on the name cell, so they
        // can be read without parsing the indented text.
        name->setData(Qt::UserRole, static_cast<int>(row.level));
        name->setData(Qt::UserRole + 1, row.side);
        name->setForeground(kSideColour[row.side]);
        QFont font = PeriodFont(14, row.level == FormationRow::kArmy);
        font.setItalic(row.level == FormationRow::kCorps);
        name->setFont(font);
        m_table->setItem(r, 0, name);
        // Must follow the order of the headings after "Formation"; value c goes to column c + 1. A
        // new column needs a heading, a value here and a higher loop limit.
        const std::uint32_t values[] = {row.initialStrength, row.dead,          row.wounded,
                                        row.missing,         row.Casualties(),  row.PercentLost(),
                                        row.brigades,        row.eliminated};
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(Thousands(values[c]));
            // Keeps the plain number beside the displayed text, which has been formatted with
            // thousands separators.
            item->setData(Qt::UserRole, values[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFont(PeriodFont(14, row.level == FormationRow::kArmy));
            m_table->setItem(r, c + 1, item);
        }
    }
    // The name column takes the width that the number columns leave over.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return m_table;
}

void CAfterActionDlg::DrawHeatMap()
{
    QImage map(QString::fromStdString(DataFilePath(DATA_BITMAP, "sepia.bmp")));
    if (map.isNull()) {
        // Without the map file the cells are drawn on plain parchment of the map's size, so the
        // page and its picture still work.
        map = QImage(640, 424, QImage::Format_RGB32);
        map.fill(kParchment);
    }
    // Always 960 by 636, and the scaling below ignores the aspect ratio, so the cell grid fits
    // whatever size the loaded file has.
    const QSize size(static_cast<int>(640 * kMapScale), static_cast<int>(424 * kMapScale));
    m_heatMap = map.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    // Starting at 1 keeps the division below defined when the cells hold no losses.
    std::uint32_t maxLoss = 1;
    for (const RecordCell& c : m_record.Cells())
        maxLoss = std::max(maxLoss, c.losses[0] + c.losses[1]);
    QPainter p(&m_heatMap);
    p.setPen(Qt::NoPen);
    // A cell is 8 map pixels square, hence 12 here: column 10, row 4 is drawn at (120, 48).
    const double cell = 8 * kMapScale;
    for (const RecordCell& c : m_record.Cells()) {
        // The square root lifts the small losses so that they remain visible beside the worst
        // cell. With a maximum of 400, a cell of 100 gets 0.5 rather than 0.25, which makes red
        // 190 and alpha 145; the worst cell gets red 170 and alpha 230.
        const double strength = std::sqrt(double(c.losses[0] + c.losses[1]) / maxLoss);
        // From a pale wash to deep red where the most fell.
        QColor colour(170 + static_cast<int>(40 * (1 - strength)), 20, 12, 60 + static_cast<int>(170 * strength));
        p.setBrush(colour);
        p.drawRect(QRectF(c.column * cell, c.row * cell, cell, cell));
    }
    // The pen was switched off for the cells, and text is drawn with the pen. The caption comes
    // last so that no cell covers it.
    p.setPen(kInk);
    p.setFont(PeriodFont(15, true));
    p.fillRect(QRect(8, size.height() - 30, 300, 22), QColor(232, 220, 186, 210));
    p.drawText(QRect(14, size.height() - 30, 300, 22), Qt::AlignVCenter,
               QStringLiteral("Where the men fell (most: %1 in one place)").arg(Thousands(maxLoss)));
}

QWidget* CAfterActionDlg::MapPage()
{
    // Must run first: the label receives a pixmap copied from m_heatMap, so painting on the image
    // later would not show on the page.
    DrawHeatMap();
    m_map = new QLabel;
    m_map->setPixmap(QPixmap::fromImage(m_heatMap));
    m_map->setAlignment(Qt::AlignCenter);
    m_map->setStyleSheet(QStringLiteral("background: rgb(232,220,186);"));
    return m_map;
}

bool CAfterActionDlg::SaveTabPicture(Tab tab, const QString& path)
{
    // The map is saved from the image itself, at its full size however the window is sized.
    if (tab == kMapTab)
        return m_heatMap.save(path, "PNG");
    // The line charts come from m_views; the other tabs have no entry there and are taken from the
    // tab widget by index.
    QWidget* page = m_views[tab] ? static_cast<QWidget*>(m_views[tab]) : m_tabs->widget(tab);
    if (!page)
        return false;
    // A page never shown yet has no size of its own: give it the shown page's.
    if (!page->isVisible())
        page->resize(m_tabs->currentWidget()->size());
    return page->grab().save(path, "PNG");
}

bool CAfterActionDlg::SaveSamplesCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::string csv = SamplesCsv(m_record);
    // Names are Latin-1 in the game; the file is UTF-8 as spreadsheets expect.
    const QByteArray bytes = Text(csv).toUtf8();
    // Success means every byte was accepted and the buffer reached the file. Without the flush, a
    // full disk could go unnoticed until the file is closed.
    return file.write(bytes) == bytes.size() && file.flush();
}

void CAfterActionDlg::AskAndSaveTab()
{
    // In the order of the tabs, since the current tab's index picks the suggested file name.
    const QString names[kTabCount] = {QStringLiteral("strength"), QStringLiteral("casualties"), QStringLiteral("zones"),
                                      QStringLiteral("formations"), QStringLiteral("map")};
    const int tab = m_tabs->currentIndex();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Picture"),
                                                      names[tab] + QStringLiteral(".png"),
                                                      QStringLiteral("PNG pictures (*.png)"));
    // An empty path means the user cancelled, so nothing is written and no message appears.
    if (!path.isEmpty() && !SaveTabPicture(static_cast<Tab>(tab), path))
        host::MessageBox().Show("Could not write " + path.toStdString(), host::MsgButtons::Ok, host::MsgIcon::Exclamation);
}

void CAfterActionDlg::AskAndSaveCsv()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Samples"), QStringLiteral("battle.csv"),
                                                      QStringLiteral("Comma-separated values (*.csv)"));
    if (!path.isEmpty() && !SaveSamplesCsv(path))
        host::MessageBox().Show("Could not write " + path.toStdString(), host::MsgButtons::Ok, host::MsgIcon::Exclamation);
}

void ShowAfterActionReport(CBrellhavenDoc& doc, QWidget* parent, bool alreadySuspended)
{
    // A caller that has already suspended play says so and remains responsible for resuming it;
    // otherwise the suspend here is matched by the resume at the end.
    if (!alreadySuspended)
        doc.SuspendPlay();
    {
        // exec returns only when the dialog is closed, and the inner block destroys the dialog
        // before play can resume.
        CAfterActionDlg dialog(doc, parent);
        dialog.exec();
    }
    if (!alreadySuspended)
        doc.ResumePlay();
}
