#pragma once

#include <QDialog>
#include <array>
#include <string>

class CBrellhavenDoc;
class CTProgressCtl;
class CSelection;
class QLabel;

inline constexpr int IDC_STATS_TITLE = 801;
inline constexpr int IDC_STATS_ACTIVE = 802;
inline constexpr int IDC_STATS_CASUALTIES = 803;
inline constexpr int IDC_STATS_SUBTITLE = 804;
inline constexpr int IDC_STATS_FIRST_GAUGE = 601;
// Each gauge's figure beside it.
inline constexpr int IDC_STATS_FIRST_FIGURE = 611;
inline constexpr int kStatsGauges = 8;

// What the troop statistics show for a selection: the title, the men present and the
// casualties as text, and the average of each gauge's figure over the on-board pieces
// (active, dead, wounded, missing, strength, fatigue, ammunition, morale).
struct TroopStatsFigures
{
    std::string title;
    // For one brigade: its name and arm under its commander's name.
    std::string subtitle;
    std::string active;
    std::string casualties;
    std::array<int, kStatsGauges> values{};
};

// The figures of a selection at a selection level; the army level keeps previousTitle.
TroopStatsFigures TroopStatsOf(const CBrellhavenDoc& doc, const CSelection& selection, int level,
                               const std::string& previousTitle);

// The troop statistics: a modeless tool window over the main frame summing up the pieces
// selected on the map. It keeps its last figures while hidden.
class CTroopStatsDlg : public QDialog
{
    Q_OBJECT
public:
    CTroopStatsDlg(const CBrellhavenDoc* doc, QWidget* owner);

    void UpdateFromSelection(const CSelection& selection, int level);

    const TroopStatsFigures& Figures() const { return m_figures; }
    CTProgressCtl& Gauge(int index) const { return *m_gauges.at(static_cast<std::size_t>(index)); }
    QLabel& Title() const { return *m_title; }
    QLabel& Active() const { return *m_active; }
    QLabel& Casualties() const { return *m_casualties; }

    QLabel& Figure(int index) const { return *m_figureLabels.at(static_cast<std::size_t>(index)); }

    // The window's own size, whatever it shows.
    static QSize PlaceSize();
    // The window's outer top-left corner and its own size.
    QRect PlaceRect() const;
    // Moves the window's corner to place's; the window keeps its own size.
    void MoveToPlace(const QRect& place);

private:
    const CBrellhavenDoc* m_doc;
    TroopStatsFigures m_figures;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_active;
    QLabel* m_casualties;
    std::array<CTProgressCtl*, kStatsGauges> m_gauges{};
    std::array<QLabel*, kStatsGauges> m_figureLabels{};
};

// A gauge's figure as it stands beside its bar: the number of men with thousands marks, the
// others as they are; nothing without a selection.
std::string GaugeFigureText(const TroopStatsFigures& figures, int index);
