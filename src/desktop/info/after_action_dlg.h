#pragma once

#include "core/game/battle_record.h"

#include <QDialog>
#include <QImage>

#include <functional>

class CBrellhavenDoc;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QTabWidget;
class QTableWidget;
class QLabel;

// The after-action report: how the battle has gone so far, from the game's battle record.
// Tabs: each side's strength and casualties over time (nights shaded, days named, events
// as markers that tell what happened when hovered), losses per zone (with a note on how
// they stand against the armies' losses), the corps and divisions, and the map with where
// the men fell. The charts save as pictures and the samples as comma-separated values.
class CAfterActionDlg : public QDialog
{
    Q_OBJECT
public:
    enum Tab { kStrengthTab, kCasualtiesTab, kZonesTab, kFormationsTab, kMapTab, kTabCount };

    CAfterActionDlg(const CBrellhavenDoc& doc, QWidget* parent = nullptr);
    ~CAfterActionDlg() override;

    // The record as the window shows it (the game's, brought up to the moment).
    const CBattleRecord& Record() const { return m_record; }

    QTabWidget* Tabs() const { return m_tabs; }
    // The line of a side (0 Union, 1 Confederate) on the strength or casualties tab.
    QLineSeries* Line(Tab tab, int side) const;
    // The event markers of a chart tab, one series per side and one for the battle's own.
    QList<QScatterSeries*> Markers(Tab tab) const;
    QTableWidget* FormationTable() const { return m_table; }
    // The note under the zones' chart: what the bars count and how that stands against the armies.
    QLabel* ZoneNote() const { return m_zoneNote; }
    // The map with its casualty layer, as the Map tab shows it.
    const QImage& HeatMap() const { return m_heatMap; }
    // What hovering a marker at x on the chart would say (empty where there is none).
    QString MarkerText(Tab tab, double x) const;
    // What the marker under a point of a chart tab's view says (empty off every marker).
    QString MarkerTextAt(Tab tab, QPoint viewportPoint) const;

    // The picture of a tab (charts, table or map) saved as PNG.
    bool SaveTabPicture(Tab tab, const QString& path);
    bool SaveSamplesCsv(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QChartView* LineChart(Tab tab, const QString& title, const std::function<std::uint32_t(const RecordSideSample&)>& value);
    QWidget* ZonePage();
    QChartView* ZoneChart();
    QWidget* FormationsPage();
    QWidget* MapPage();
    void DrawHeatMap();
    void AskAndSaveTab();
    void AskAndSaveCsv();

    CBattleRecord m_record;
    QTabWidget* m_tabs = nullptr;
    QChartView* m_views[kTabCount] = {};
    QLineSeries* m_lines[2][2] = {};
    QList<QScatterSeries*> m_markers[2];
    std::vector<std::vector<const RecordEvent*>> m_markerEvents[2];
    QTableWidget* m_table = nullptr;
    QLabel* m_map = nullptr;
    QLabel* m_zoneNote = nullptr;
    QImage m_heatMap;
};

// Shows the report over parent with the game suspended meanwhile, unless it already is
// (the night and victory scenes open it from inside their own suspension).
void ShowAfterActionReport(CBrellhavenDoc& doc, QWidget* parent, bool alreadySuspended);
