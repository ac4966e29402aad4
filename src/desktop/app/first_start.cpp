#include "desktop/app/first_start.h"

#include "core/board/board_geometry.h"
#include "core/game/settings.h"

#include <algorithm>

namespace {

// What the main window takes round its map: title, menu, tool bar, time bar and status bar.
constexpr int kFrameChrome = 150;
// The tool windows keep off the edges and off each other by this much, and stand below the
// tool bar.
constexpr int kMargin = 12;
constexpr int kBelowToolBar = 90;
// The field notes are never wider than this beside the map; their narrowest is their own.
constexpr int kNotesWidest = 460;
constexpr int kNotesNarrowest = 260;
// A tool window's place is its inside; the window manager's title bar stands above it.
constexpr int kTitleBar = 32;
constexpr int kAboveBars = 100;

}  // namespace

FirstStartLayout WideScreenLayout(const QRect& available, const QSize& troopStats)
{
    FirstStartLayout layout;
    if (available.width() < kWideScreenWidth)
        return layout;
    layout.wide = true;
    // The greatest zoom that shows the whole field, leaving room at its side.
    const int byWidth = available.width() / BOARD_WIDTH;
    const int byHeight = (available.height() - kFrameChrome) / BOARD_HEIGHT;
    const int zoom = std::max(1, std::min(byWidth, byHeight));
    const int mapRight = available.left() + zoom * BOARD_WIDTH;
    const int band = available.right() + 1 - mapRight;
    const bool beside = band >= kNotesNarrowest + 2 * kMargin && band >= troopStats.width() + 2 * kMargin;
    if (beside && zoom >= 2)
        layout.zoom = zoom;
    // Beside the map when there is room, else against the screen's right edge over it.
    const int top = available.top() + kBelowToolBar;
    // Above the time bar and the status bar.
    const int bottom = available.bottom() + 1 - kAboveBars;
    const int left = beside ? mapRight + kMargin : available.right() + 1 - kMargin - kNotesNarrowest;
    const int notesWidth = beside ? std::min(kNotesWidest, available.right() + 1 - kMargin - left) : kNotesNarrowest;
    layout.troopStats = QRect(QPoint(left, top), troopStats);
    const int notesTop = layout.troopStats.bottom() + 1 + kMargin + kTitleBar;
    layout.fieldNotes = QRect(left, notesTop, notesWidth, std::max(120, bottom - notesTop));
    return layout;
}

void ApplyFirstStartLayout(AppSettings& app, const FirstStartLayout& layout)
{
    if (!layout.wide)
        return;
    app.LargeTroopIcons = true;
    app.FitWholeField = layout.zoom != 0;
    app.ShowTroopStats = true;
    app.ShowFieldNotes = true;
    auto edges = [](const QRect& r, std::int32_t& l, std::int32_t& t, std::int32_t& rt, std::int32_t& b) {
        l = r.left();
        t = r.top();
        rt = r.left() + r.width();
        b = r.top() + r.height();
    };
    edges(layout.troopStats, app.TSLeft, app.TSTop, app.TSRight, app.TSBottom);
    edges(layout.fieldNotes, app.FNLeft, app.FNTop, app.FNRight, app.FNBottom);
}
