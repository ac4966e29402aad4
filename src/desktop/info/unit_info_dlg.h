#pragma once

#include "desktop/gfx/masked_bitmap.h"
#include "desktop/info/picture_dialog.h"

#include <array>
#include <string>

class CBrellhavenDoc;
class CTProgressCtl;

inline constexpr int IDC_UNIT_FLAG = 801;
inline constexpr int IDC_UNIT_PICTURE = 802;
inline constexpr int IDC_UNIT_PORTRAIT = 803;
inline constexpr int IDC_UNIT_BRIGADE = 804;
inline constexpr int IDC_UNIT_DIVISION = 805;
inline constexpr int IDC_UNIT_CORPS = 806;
inline constexpr int IDC_UNIT_COMMANDER = 807;
inline constexpr int IDC_UNIT_DESCRIPTION = 809;
inline constexpr int IDC_UNIT_FIRST_GAUGE = 601;
// The figure beside each gauge.
inline constexpr int IDC_UNIT_FIRST_FIGURE = 621;
inline constexpr int IDC_UNIT_FIRST_TERRAIN = 810;
inline constexpr int IDC_UNIT_CLOSE = 814;
inline constexpr int kUnitGauges = 9;
inline constexpr int kTerrainIcons = 4;

// What the unit information shows of a brigade, or of its division or corps: the names,
// the commander and description, the pictures by file name, and the nine figures (men
// present, dead, wounded, missing, rating, morale, fatigue, ammunition, entrenchment).
struct UnitInfoContent
{
    std::string brigade;
    std::string division;
    std::string corps;
    std::string commander;
    std::string description;
    int portraitId = 0;
    std::string portrait;  // file name in the texts folder
    std::string flag;
    std::string unitPicture;
    std::array<int, kUnitGauges> values{};
    std::array<bool, kTerrainIcons> terrain{};  // trees, high ground, road, river
};

// The content for the brigade at brigadeIndex at a selection level (corps 1, division 2;
// any other level shows the brigade itself), with the terrain flags of the clicked cell.
UnitInfoContent UnitInfoOf(const CBrellhavenDoc& doc, int brigadeIndex, int terrain, int level);

// The unit information: a brigade, division or corps with its commander's portrait.
class CUnitInfoDlg : public CPictureDialog
{
    Q_OBJECT
public:
    CUnitInfoDlg(const CBrellhavenDoc& doc, int brigadeIndex, int terrain, int level, QWidget* parent = nullptr);

    const UnitInfoContent& Content() const { return m_content; }
    CTProgressCtl& Gauge(int index) const { return *m_gauges.at(static_cast<std::size_t>(index)); }
    const CMaskedBitmap& Portrait() const { return m_portrait; }

protected:
    void PaintPictures(QPainter& painter) override;

private:
    QRect PlaceOf(int id) const;

    UnitInfoContent m_content;
    std::array<CTProgressCtl*, kUnitGauges> m_gauges{};
    CMaskedBitmap m_flag;
    CMaskedBitmap m_unit;
    CMaskedBitmap m_portrait;
    std::array<CMaskedBitmap, kTerrainIcons> m_icons;
};
