/*
 * Builds a one-page picture window about a brigade, or about the division or corps it belongs to.
 * UnitInfoOf gathers texts, figures and picture names into a UnitInfoContent, and the constructor
 * turns that once into labels, gauges and loaded bitmaps; nothing here refreshes them later. The
 * pictures are not widgets: the constructor lays out empty controls with ids, and PaintPictures,
 * called from the base class's paintEvent, draws each loaded bitmap at the place PlaceOf finds for
 * its id.
 */
#include "desktop/info/unit_info_dlg.h"

#include "core/board/board_geometry.h"
#include "core/game/brellhaven_doc.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/format.h"
#include "core/toolkit/string_table.h"
#include "core/units/brigade.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "core/units/unit_codes.h"
#include "desktop/app/window_helpers.h"
#include "desktop/controls/slider_ctl.h"

#include <QLabel>
#include <QPainter>

namespace {

// Bases of string ids: a unit's index is added to the base of its level, so brigade 5 looks up
// 13005. The bases lie 100 apart, so a corps or division index of 100 or more would run into the
// next level's ids.
constexpr std::uint32_t kCorpsPortraits = 12800;
constexpr std::uint32_t kDivisionPortraits = 12900;
constexpr std::uint32_t kBrigadePortraits = 13000;
constexpr int kCorpsLevel = 1;
constexpr int kDivisionLevel = 2;

struct GaugeRow
{
    const char* label;
    int maximum;
    int colour;
};

// The order is that of FiguresOf, and the first four rows must stay the counts of men, because the
// constructor prints rows below 4 without a maximum.
constexpr GaugeRow kRows[kUnitGauges] = {
    {"Men", 2000, 4},    {"Dead", 2000, 2},   {"Wounded", 2000, 2},    {"Missing", 2000, 2},  {"Rating", 100, 4},
    {"Morale", 100, 4},  {"Fatigue", 100, 2}, {"Ammunition", 600, 4}, {"Entrenched", 100, 4},
};

constexpr const char* kTerrainPictures[kTerrainIcons] = {"ui_trees.bmp", "ui_hills.bmp", "ui_roads.bmp",
                                                         "ui_river.bmp"};
constexpr unsigned kTerrainFlags[kTerrainIcons] = {TERRAIN_TREES, TERRAIN_HIGH_GROUND, TERRAIN_ROAD,
                                                   TERRAIN_RIVER};

constexpr QSize kSize(480, 360);

char SideLetter(int side)
{
    return side == 0 ? 'U' : 'C';
}

char ArmLetter(int arm)
{
    // Arms other than cavalry and artillery count as infantry. The letter becomes part of a file
    // name, as in unitUC.bmp for a cavalry brigade of side 0.
    return arm == ARM_CAVALRY ? 'C' : arm == ARM_ARTILLERY ? 'A' : 'I';
}

std::array<int, kUnitGauges> FiguresOf(const CBrigade& b)
{
    const StrengthRecord s = b.GetStrengthRecord();
    return {s.m_strength, s.m_dead,       s.m_wounded,         s.m_missing,        b.GetRating(),
            b.GetMorale(), b.GetFatigue(), b.GetAmmunition(), b.GetEntrenchment()};
}

// The integer average of each figure over the on-board brigades that belong.
template <typename Belongs>
std::array<int, kUnitGauges> AverageOf(const CBrellhavenDoc& doc, Belongs belongs)
{
    std::array<long long, kUnitGauges> sums{};
    long long count = 0;
    for (const auto& b : doc.GetBrigades()) {
        // Brigades off the board are left out of both sum and count; if none remains, the values
        // stay 0 and the division is skipped.
        if (!b->IsOnBoard() || !belongs(*b))
            continue;
        const auto figures = FiguresOf(*b);
        for (std::size_t k = 0; k < sums.size(); ++k)
            sums[k] += figures[k];
        ++count;
    }
    std::array<int, kUnitGauges> values{};
    if (count != 0) {
        for (std::size_t k = 0; k < sums.size(); ++k)
            values[k] = static_cast<int>(sums[k] / count);
    }
    return values;
}

}  // namespace

UnitInfoContent UnitInfoOf(const CBrellhavenDoc& doc, int brigadeIndex, int terrain, int level)
{
    UnitInfoContent content;
    const auto& brigades = doc.GetBrigades();
    // An index outside the list gives the default content, before any unit is read.
    if (brigadeIndex < 0 || static_cast<std::size_t>(brigadeIndex) >= brigades.GetSize())
        return content;
    const CBrigade& brigade = *brigades[static_cast<std::size_t>(brigadeIndex)];
    const std::uint16_t divisionIndex = brigade.GetDivisionIndex();
    const CDivision* division =
        divisionIndex < doc.GetDivisions().GetSize() ? doc.GetDivisions()[divisionIndex] : nullptr;
    // 0xFFFF stands for no corps: it fails the range check on the next line as long as the list
    // has fewer than 65536 entries.
    const std::uint16_t corpsIndex = division ? division->GetCorpsIndex() : 0xFFFF;
    const CCorps* corps = corpsIndex < doc.GetCorpsList().GetSize() ? doc.GetCorpsList()[corpsIndex] : nullptr;

    for (int i = 0; i < kTerrainIcons; ++i)
        content.terrain[static_cast<std::size_t>(i)] = (static_cast<unsigned>(terrain) & kTerrainFlags[i]) != 0;
    content.flag = StrFormat("unitflg%c.bmp", SideLetter(brigade.GetSide()));
    content.corps = corps ? corps->GetName() : std::string();

    // A level whose unit cannot be found ends in the brigade's own page, as does any other level.
    // The corps page leaves brigade and division blank, and the division page leaves the brigade
    // blank.
    if (level == kCorpsLevel && corps) {
        content.commander = corps->GetCommander();
        content.description = corps->GetDescription();
        content.portraitId = static_cast<int>(kCorpsPortraits + corpsIndex);
        content.unitPicture = StrFormat("unitcom%c.bmp", SideLetter(brigade.GetSide()));
        content.values = AverageOf(doc, [&](const CBrigade& b) {
            const std::uint16_t d = b.GetDivisionIndex();
            return d < doc.GetDivisions().GetSize() && doc.GetDivisions()[d]->GetCorpsIndex() == corpsIndex;
        });
    } else if (level == kDivisionLevel && division) {
        content.division = division->GetName();
        content.commander = division->GetCommander();
        content.description = division->GetDescription();
        content.portraitId = static_cast<int>(kDivisionPortraits + divisionIndex);
        content.unitPicture = StrFormat("unitcom%c.bmp", SideLetter(brigade.GetSide()));
        content.values =
            AverageOf(doc, [&](const CBrigade& b) { return b.GetDivisionIndex() == divisionIndex; });
    } else {
        content.brigade = brigade.GetName();
        content.division = division ? division->GetName() : std::string();
        content.commander = brigade.GetCommander();
        content.description = brigade.GetDescription();
        content.portraitId = static_cast<int>(kBrigadePortraits) + brigadeIndex;
        content.unitPicture = StrFormat("unit%c%c.bmp", SideLetter(brigade.GetSide()), ArmLetter(brigade.GetArm()));
        // Taken straight from the brigade, so unlike the averages these figures do not depend on
        // its being on the board.
        content.values = FiguresOf(brigade);
    }
    // The string found under the id is the portrait's file name, which the dialog opens in the
    // text folder.
    content.portrait = LoadResString(static_cast<std::uint32_t>(content.portraitId));
    return content;
}

CUnitInfoDlg::CUnitInfoDlg(const CBrellhavenDoc& doc, int brigadeIndex, int terrain, int level, QWidget* parent)
    : CPictureDialog(parent, kSize), m_content(UnitInfoOf(doc, brigadeIndex, terrain, level))
{
    setWindowTitle(QStringLiteral("Unit Information"));
    LoadBackground("ui_bgrnd.bmp");
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(13);
    setFont(font);
    QFont caption = font;
    caption.setBold(true);

    // Places of the pictures, drawn by PaintPictures.
    for (const auto& [id, rect] : {std::pair{IDC_UNIT_FLAG, QRect(16, 14, 48, 32)},
                                   std::pair{IDC_UNIT_PICTURE, QRect(72, 14, 32, 32)},
                                   std::pair{IDC_UNIT_PORTRAIT, QRect(16, 56, 96, 120)}}) {
        // An empty widget that only holds an id and a rectangle. Being transparent to the mouse,
        // it lets a click through to the dialog.
        auto* place = new QWidget(this);
        SetControlId(place, id);
        place->setGeometry(rect);
        place->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Captions and texts pair up by position, and the text ids count up from IDC_UNIT_BRIGADE in
    // the same order. The captions all get id -1, so they cannot be looked up singly.
    const char* captions[] = {"Brigade", "Division", "Corps", "Commander"};
    const std::string* texts[] = {&m_content.brigade, &m_content.division, &m_content.corps, &m_content.commander};
    for (int i = 0; i < 4; ++i) {
        const int y = 14 + i * 20;
        AddText(-1, QRect(124, y, 80, 20), Qt::AlignLeft, QString::fromUtf8(captions[i]))->setFont(caption);
        AddText(IDC_UNIT_BRIGADE + i, QRect(204, y, 260, 20), Qt::AlignLeft, QString::fromStdString(*texts[i]));
    }
    QLabel* description = AddText(IDC_UNIT_DESCRIPTION, QRect(124, 100, 340, 80), Qt::AlignLeft,
                                  QString::fromStdString(m_content.description));
    description->setWordWrap(true);
    // Replaces the vertical centring that AddText adds, so that a short description starts at the
    // top.
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const std::string track = DataFilePath(DATA_BITMAP, "ui_bar.bmp");
    const std::string fill = DataFilePath(DATA_BITMAP, "healtht.bmp");
    for (int k = 0; k < kUnitGauges; ++k) {
        const GaugeRow& row = kRows[k];
        // Nine rows of 17 from 190 end at 343, inside the window's 360. Across, each bar runs from
        // 104 to 264, where its figure begins.
        const int y = 190 + k * 17;
        AddText(-1, QRect(16, y, 90, 17), Qt::AlignLeft, QString::fromUtf8(row.label));
        auto* gauge = new CTProgressCtl(this, QRect(104, y, 160, 17));
        SetControlId(gauge, IDC_UNIT_FIRST_GAUGE + k);
        gauge->SetFlags(2);
        gauge->LoadBitmaps(track, "", fill, "", "");
        gauge->SetColour(ColourByIndex(row.colour));
        gauge->SetRange(0, row.maximum, false);
        gauge->SetPosition(0, false);
        gauge->SetPosition(m_content.values[static_cast<std::size_t>(k)], false);
        m_gauges[static_cast<std::size_t>(k)] = gauge;
        // The figure the bar shows: men and losses as counts, the others out of their greatest.
        const int value = m_content.values[static_cast<std::size_t>(k)];
        const std::string figure = k < 4 ? FormatThousands(value) : StrFormat("%d / %d", value, row.maximum);
        AddText(IDC_UNIT_FIRST_FIGURE + k, QRect(264, y, 62, 17), Qt::AlignRight, QString::fromStdString(figure));
    }

    for (int i = 0; i < kTerrainIcons; ++i) {
        auto* place = new QWidget(this);
        SetControlId(place, IDC_UNIT_FIRST_TERRAIN + i);
        place->setGeometry(334 + i * 36, 200, 32, 32);
        place->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only terrain that is present gets its picture; the other icons stay unloaded, and
        // DrawPictureIn passes over them.
        if (m_content.terrain[static_cast<std::size_t>(i)])
            m_icons[static_cast<std::size_t>(i)].LoadFile(DataFilePath(DATA_BITMAP, kTerrainPictures[i]));
    }
    m_flag.LoadFile(DataFilePath(DATA_BITMAP, m_content.flag));
    m_unit.LoadFile(DataFilePath(DATA_BITMAP, m_content.unitPicture));
    if (!m_content.portrait.empty())
        m_portrait.LoadFile(DataFilePath(DATA_TEXT, m_content.portrait));
    // Puts the spot at (440, 324) in the lower right corner, ending 12 pixels from the right edge
    // and 10 from the bottom.
    SetCloseSpot(IDC_UNIT_CLOSE, QRect(kSize.width() - 40, kSize.height() - 36, 28, 26));
}

QRect CUnitInfoDlg::PlaceOf(int id) const
{
    const QWidget* control = GetControl(this, id);
    return control ? control->geometry() : QRect();
}

void CUnitInfoDlg::PaintPictures(QPainter& painter)
{
    // Places are looked up at each paint, so a picture follows its control if that is moved.
    DrawPictureIn(painter, m_flag, PlaceOf(IDC_UNIT_FLAG));
    DrawPictureIn(painter, m_unit, PlaceOf(IDC_UNIT_PICTURE));
    DrawPictureIn(painter, m_portrait, PlaceOf(IDC_UNIT_PORTRAIT));
    for (int i = 0; i < kTerrainIcons; ++i)
        DrawPictureIn(painter, m_icons[static_cast<std::size_t>(i)], PlaceOf(IDC_UNIT_FIRST_TERRAIN + i));
}
