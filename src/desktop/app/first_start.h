#pragma once

#include <QRect>
#include <QSize>

struct AppSettings;

// A first start on a wide screen: how large the map starts, and where the troop statistics and
// the field notes stand beside it.
struct FirstStartLayout
{
    bool wide = false;   // the screen is wide enough for any of this
    int zoom = 0;        // the zoom that shows the whole field, 0 to keep the usual fit
    QRect troopStats;    // the tool windows' places on the screen
    QRect fieldNotes;
};

// Screens this many logical pixels wide or wider are wide.
inline constexpr int kWideScreenWidth = 1600;

// The layout for a primary screen's available area, with the troop statistics' fixed size.
FirstStartLayout WideScreenLayout(const QRect& available, const QSize& troopStats);
// The layout's settings: the large pieces, the whole field when there is room beside it, and
// both tool windows shown at their places.
// Nothing changes for a screen that is not wide.
void ApplyFirstStartLayout(AppSettings& app, const FirstStartLayout& layout);
