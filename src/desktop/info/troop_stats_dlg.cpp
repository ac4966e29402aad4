/*
 * Sums up the selected brigades and shows the result as text, bars and figures. TroopStatsOf does
 * the reckoning without touching a window: it picks the title, adds up the on-board brigades and
 * averages each gauge. UpdateFromSelection stores that result in m_figures and copies it to the
 * controls, handing the stored title back in so that a level without a title of its own can keep
 * it. The gauge index, 0 to 7, ties together the rows, sums, averages, bars, figure labels and
 * control ids.
 */
#include "desktop/info/troop_stats_dlg.h"

#include "core/game/brellhaven_doc.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"
#include "core/units/brigade.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "core/units/unit_codes.h"
#include "desktop/app/window_helpers.h"
#include "desktop/controls/slider_ctl.h"
#include "desktop/view/selection.h"

#include <QFont>
#include <QLabel>

namespace {

constexpr std::uint32_t IDS_SELECTION_SUM = 302;

struct GaugeRow
{
    const char* label;
    int maximum;
    int colour;  // index of the named colours: 4 dark green, 2 dark red
};

// The order is shared with the array of a brigade's own figures in TroopStatsOf, and
// GaugeFigureText takes the first four rows as men. Moving a row means changing those too.
constexpr GaugeRow kRows[kStatsGauges] = {
    {"Active", 2000, 4},  {"Dead", 2000, 2},    {"Wounded", 2000, 2}, {"Missing", 2000, 2},
    {"Strength", 100, 4}, {"Fatigue", 100, 2}, {"Ammo", 600, 4},     {"Morale", 100, 4},
};

// The window's client area and its rows, in pixels.
// Wide enough for the caption "Troop Statistics" and a brigade's name.
constexpr int kWidth = 212;
// The rows start at 84 and eight of 20 pixels end at 244, which leaves 2 pixels below the last;
// another row needs a taller window.
constexpr int kHeight = 246;
constexpr int kSubtitleHeight = 14;
constexpr int kRowTop = 70 + kSubtitleHeight;
constexpr int kRowHeight = 20;
constexpr int kLabelWidth = 56;
// The bar's track is 104 pixels; its figure stands right of it.
constexpr int kGaugeWidth = 108;
// 56 + 108 + 2 = 166, so the figure has 212 - 166 - 6 = 40 pixels.
constexpr int kFigureLeft = kLabelWidth + kGaugeWidth + 2;

// Null for a piece of another kind, and for a null piece; callers test the result.
const CBrigade* BrigadeOf(const CPlayingPiece* piece)
{
    return dynamic_cast<const CBrigade*>(piece);
}

// An index past the end of the list gives null instead of a read out of bounds, and CorpsOf passes
// that null on.
const CDivision* DivisionOf(const CBrellhavenDoc& doc, const CBrigade& brigade)
{
    const auto& divisions = doc.GetDivisions();
    return brigade.GetDivisionIndex() < divisions.GetSize() ? divisions[brigade.GetDivisionIndex()] : nullptr;
}

const CCorps* CorpsOf(const CBrellhavenDoc& doc, const CBrigade& brigade)
{
    const CDivision* division = DivisionOf(doc, brigade);
    const auto& corps = doc.GetCorpsList();
    return division && division->GetCorpsIndex() < corps.GetSize() ? corps[division->GetCorpsIndex()] : nullptr;
}

// Only the first piece is asked for its commander, corps or division, whatever else is selected.
// The selection must not be empty, which TroopStatsOf checks before calling.
std::string TitleOf(const CBrellhavenDoc& doc, const CSelection& selection, int level, const std::string& previous)
{
    const CBrigade* first = BrigadeOf(selection.GetAt(0));
    switch (level) {
    case SELECT_CORPS:
        if (const CCorps* corps = first ? CorpsOf(doc, *first) : nullptr)
            return corps->GetCommander();
        return {};
    case SELECT_DIVISION:
        if (const CDivision* division = first ? DivisionOf(doc, *first) : nullptr)
            return division->GetCommander();
        return {};
    case SELECT_BRIGADE:
        if (selection.GetCount() > 1)
            return LoadResString(IDS_SELECTION_SUM);
        return first ? first->GetCommander() : std::string();
    default:
        return previous;
    }
}

}  // namespace

TroopStatsFigures TroopStatsOf(const CBrellhavenDoc& doc, const CSelection& selection, int level,
                               const std::string& previousTitle)
{
    TroopStatsFigures figures;
    // Everything stays blank here, the title included, so a title kept from earlier does not
    // outlive an empty selection.
    if (selection.GetCount() == 0)
        return figures;
    figures.title = TitleOf(doc, selection, level, previousTitle);
    if (level == SELECT_BRIGADE && selection.GetCount() == 1) {
        if (const CBrigade* brigade = BrigadeOf(selection.GetAt(0))) {
            const int arm = brigade->GetArm();
            figures.subtitle = brigade->GetName() + ", " +
                               (arm == ARM_CAVALRY ? "Cavalry" : arm == ARM_ARTILLERY ? "Artillery" : "Infantry");
        }
    }

    std::array<std::uint32_t, kStatsGauges> sums{};
    std::uint32_t count = 0;
    for (int i = 0; i < selection.GetCount(); ++i) {
        const CBrigade* brigade = BrigadeOf(selection.GetAt(i));
        // A piece skipped here is missing from the divisor as well as from the sums, so it does
        // not pull the averages down.
        if (!brigade || !brigade->IsOnBoard())
            continue;
        const StrengthRecord s = brigade->GetStrengthRecord();
        const std::array<std::uint32_t, kStatsGauges> own{
            s.m_strength,          s.m_dead,          s.m_wounded,
            s.m_missing,           brigade->GetRating(), brigade->GetFatigue(),
            brigade->GetAmmunition(), brigade->GetMorale()};
        for (std::size_t k = 0; k < sums.size(); ++k)
            sums[k] += own[k];
        ++count;
    }
    figures.active = FormatThousands(sums[0]);
    // The first term is widened so that the whole addition runs in 64 bits and cannot wrap at 32.
    figures.casualties = FormatThousands(static_cast<long long>(sums[1]) + sums[2] + sums[3]);
    // The text above is a total but the gauges are averages, with the fraction dropped: brigades
    // of 801 and 400 active give a total of 1201 and a gauge of 600. With no brigade on the board
    // the values stay 0 and nothing is divided by zero.
    if (count != 0) {
        for (std::size_t k = 0; k < sums.size(); ++k)
            figures.values[k] = static_cast<int>(sums[k] / count);
    }
    return figures;
}

// Builds all the controls once, as children that the dialog deletes with itself; later updates
// change only their contents.
CTroopStatsDlg::CTroopStatsDlg(const CBrellhavenDoc* doc, QWidget* owner)
    : QDialog(owner, Qt::Tool), m_doc(doc), m_title(new QLabel(this)), m_subtitle(new QLabel(this)),
      m_active(new QLabel(this)),
      m_casualties(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Troop Statistics"));
    setModal(false);
    // Commanders' and brigades' names come from the game file: shown as written.
    for (QLabel* shown : {m_title, m_subtitle, m_active, m_casualties})
        shown->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);

    SetControlId(m_title, IDC_STATS_TITLE);
    m_title->setGeometry(4, 4, kWidth - 8, 16);
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = font;
    bold.setBold(true);
    m_title->setFont(bold);
    SetControlId(m_subtitle, IDC_STATS_SUBTITLE);
    m_subtitle->setGeometry(4, 20, kWidth - 8, kSubtitleHeight);
    m_subtitle->setAlignment(Qt::AlignCenter);
    // What stands below the subtitle is shifted down by its height, as kRowTop is.
    const int dy = kSubtitleHeight;

    auto label = [this](const char* text, const QRect& rect, Qt::Alignment alignment = Qt::AlignLeft) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(rect);
        l->setAlignment(alignment | Qt::AlignVCenter);
        return l;
    };
    label("Active:", QRect(6, 24 + dy, 60, 16));
    label("Casualties:", QRect(6, 40 + dy, 60, 16));
    SetControlId(m_active, IDC_STATS_ACTIVE);
    m_active->setGeometry(66, 24 + dy, kWidth - 72, 16);
    m_active->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetControlId(m_casualties, IDC_STATS_CASUALTIES);
    m_casualties->setGeometry(66, 40 + dy, kWidth - 72, 16);
    m_casualties->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label("Lo", QRect(kLabelWidth + 2, 56 + dy, 20, 14));
    label("Hi", QRect(kLabelWidth + kGaugeWidth - 22, 56 + dy, 20, 14), Qt::AlignRight);

    const std::string track = DataFilePath(DATA_BITMAP, "healthbk.bmp");
    const std::string thumb = DataFilePath(DATA_BITMAP, "healtht.bmp");
    for (int k = 0; k < kStatsGauges; ++k) {
        const GaugeRow& row = kRows[k];
        const int top = kRowTop + k * kRowHeight;
        label(row.label, QRect(4, top, kLabelWidth - 4, kRowHeight));
        auto* gauge = new CTProgressCtl(this, QRect(kLabelWidth, top, kGaugeWidth, kRowHeight));
        SetControlId(gauge, IDC_STATS_FIRST_GAUGE + k);
        gauge->SetFlags(CTL_READONLY | CTL_OWNPALETTE_OFF);
        gauge->LoadBitmaps(track, "", thumb, "", "");
        gauge->SetColour(ColourByIndex(row.colour));
        // The maximum bounds only the bar. The figure beside it is written from the average
        // itself, so an average above 600 for Ammo still reads in full.
        gauge->SetRange(0, row.maximum, false);
        gauge->SetPosition(0, false);
        m_gauges[static_cast<std::size_t>(k)] = gauge;
        QLabel* figure = label("", QRect(kFigureLeft, top, kWidth - kFigureLeft - 6, kRowHeight), Qt::AlignRight);
        SetControlId(figure, IDC_STATS_FIRST_FIGURE + k);
        m_figureLabels[static_cast<std::size_t>(k)] = figure;
    }
    setFixedSize(kWidth, kHeight);
    // Needs the fixed size set just before, since rect() supplies the half-size: an owner of 1000
    // by 800 at the origin has its centre at (499, 399), less (105, 122) puts the corner at (394,
    // 277).
    if (owner)
        move(owner->geometry().center() - rect().center());
}

void CTroopStatsDlg::UpdateFromSelection(const CSelection& selection, int level)
{
    if (!m_doc)
        return;
    // The old title is passed by reference out of the very member being assigned. This works
    // because the new figures are complete before the assignment replaces it.
    m_figures = TroopStatsOf(*m_doc, selection, level, m_figures.title);
    for (int k = 0; k < kStatsGauges; ++k)
        m_gauges[static_cast<std::size_t>(k)]->SetPosition(m_figures.values[static_cast<std::size_t>(k)], false);
    for (int k = 0; k < kStatsGauges; ++k)
        m_figureLabels[static_cast<std::size_t>(k)]->setText(QString::fromStdString(GaugeFigureText(m_figures, k)));
    m_title->setText(QString::fromStdString(m_figures.title));
    m_subtitle->setText(QString::fromStdString(m_figures.subtitle));
    m_active->setText(QString::fromStdString(m_figures.active));
    m_casualties->setText(QString::fromStdString(m_figures.casualties));
    update();
    for (CTProgressCtl* gauge : m_gauges)
        gauge->update();
}

QSize CTroopStatsDlg::PlaceSize()
{
    return QSize(kWidth, kHeight);
}

// An empty active text marks figures without a selection, as they also are before the first
// update. A blank then stands beside the bar, where a selection averaging zero shows a number.
std::string GaugeFigureText(const TroopStatsFigures& figures, int index)
{
    if (figures.active.empty() || index < 0 || index >= kStatsGauges)
        return {};
    const int value = figures.values[static_cast<std::size_t>(index)];
    // Active, dead, wounded and missing are men.
    return index < 4 ? FormatThousands(value) : std::to_string(value);
}

// pos() counts the window frame and size() does not, so this is not the frame's full rectangle.
// move() takes the same kind of corner, so a place saved from here and given to MoveToPlace
// returns the window to where it was.
QRect CTroopStatsDlg::PlaceRect() const
{
    return QRect(pos(), size());
}

void CTroopStatsDlg::MoveToPlace(const QRect& place)
{
    move(place.topLeft());
}
