/*
 * Turns the two sides' statistics into a flat array of formatted strings and lays them out as a
 * two-column table over a background picture. BattleSummaryTexts fills the array, and the dialog
 * takes only those strings, so it never touches the statistics themselves. The two halves agree on
 * one layout: the first side's rows come first, then the second side's in the same row order.
 */
#include "desktop/info/battle_summary_dlg.h"

#include "core/sim/battle_mgr.h"
#include "core/toolkit/helpers.h"

#include <QLabel>

namespace {

// Row i here names figure i of FiguresOf, so the two lists must be reordered or extended together,
// along with kSummaryRows.
constexpr const char* kLabels[kSummaryRows] = {
    "Troops:", "Active:",          "Casualties:", "(%)",       "Dead:",     "Wounded:",
    "Missing:", "Total Brigades:", "On high ground:", "In trees:", "Retreats:",
};

constexpr QSize kSize(400, 340);
constexpr int kTop = 78;
constexpr int kRowHeight = 20;

std::array<long long, kSummaryRows> FiguresOf(const SideStats& s)
{
    return {s.m_initialStrength, s.m_troops,        s.m_casualties, s.m_casualtyPercent,
            s.m_dead,            s.m_wounded,       s.m_missing,    s.m_activeBrigades,
            s.m_onHighGround,    s.m_inTrees,       s.m_retreats};
}

}  // namespace

BattleSummaryTextList BattleSummaryTexts(const SideStats& union_, const SideStats& confederate)
{
    BattleSummaryTextList texts;
    const auto u = FiguresOf(union_);
    const auto c = FiguresOf(confederate);
    for (std::size_t i = 0; i < kSummaryRows; ++i) {
        texts[i] = FormatThousands(u[i]);
        texts[kSummaryRows + i] = FormatThousands(c[i]);
    }
    return texts;
}

CBattleSummaryDlg::CBattleSummaryDlg(const BattleSummaryTextList& texts, QWidget* parent)
    : CPictureDialog(parent, kSize)
{
    setWindowTitle(QStringLiteral("Battle Summary"));
    LoadBackground("batlsumr.bmp");
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(14);
    setFont(font);

    auto* title = AddText(801, QRect(0, 14, kSize.width(), 26), Qt::AlignHCenter, QStringLiteral("Battle Summary"));
    QFont big = font;
    big.setPixelSize(20);
    big.setBold(true);
    title->setFont(big);
    QFont heading = font;
    heading.setBold(true);
    AddText(-1, QRect(170, 50, 100, 20), Qt::AlignRight, QStringLiteral("Union"))->setFont(heading);
    AddText(-1, QRect(270, 50, 100, 20), Qt::AlignRight, QStringLiteral("Confederate"))->setFont(heading);
    for (int row = 0; row < kSummaryRows; ++row) {
        const int y = kTop + row * kRowHeight;
        AddText(-1, QRect(36, y, 140, kRowHeight), Qt::AlignLeft, QString::fromUtf8(kLabels[row]));
        for (int side = 0; side < 2; ++side) {
            // The same index picks the text and the control id. Row 2 of side 1 gives 1 * 11 + 2 =
            // 13, so it shows texts[13] under id 815. The 22 figures take ids 802 to 823, just
            // below IDC_SUMMARY_CLOSE.
            const int index = side * kSummaryRows + row;
            AddText(IDC_SUMMARY_FIRST_TEXT + index, QRect(170 + side * 100, y, 100, kRowHeight), Qt::AlignRight,
                    QString::fromStdString(texts[static_cast<std::size_t>(index)]));
        }
    }
    SetCloseSpot(IDC_SUMMARY_CLOSE, QRect(kSize.width() - 44, kSize.height() - 40, 28, 26));
}
