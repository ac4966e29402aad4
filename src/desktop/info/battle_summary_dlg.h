#pragma once

#include "desktop/info/picture_dialog.h"

#include <array>
#include <string>

struct SideStats;

inline constexpr int IDC_SUMMARY_FIRST_TEXT = 802;
inline constexpr int IDC_SUMMARY_CLOSE = 824;
inline constexpr int kSummaryRows = 11;

using BattleSummaryTextList = std::array<std::string, 2 * kSummaryRows>;

// The summary's texts: the eleven figures of the Union, then the eleven of the
// Confederacy, each with thousands separated.
BattleSummaryTextList BattleSummaryTexts(const SideStats& union_, const SideStats& confederate);

// The battle summary: both sides' statistics side by side on the summary picture.
class CBattleSummaryDlg : public CPictureDialog
{
    Q_OBJECT
public:
    explicit CBattleSummaryDlg(const BattleSummaryTextList& texts, QWidget* parent = nullptr);
};
