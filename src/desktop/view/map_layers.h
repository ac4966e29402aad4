#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/toolkit/geometry.h"
#include "core/toolkit/helpers.h"
#include "desktop/gfx/device_context.h"
#include "desktop/gfx/masked_bitmap.h"
#include "desktop/gfx/pixel_runs.h"

class CBrigade;
class CBrigadeList;
class CMapNote;
class CPlayingPiece;
class CGameBoard;
class CWarGameBoard;

// The drawing of the board, the pieces and the notes on the map. Everything here draws in
// board points through the context's board mapping, except pictures, which keep their size.

// Colours of the designer overlays, by a cell's terrain byte, defense value and move cost.
RgbColour TerrainColour(std::uint8_t terrain);
RgbColour DefenseColour(std::uint8_t defense);
RgbColour MoveCostColour(std::uint16_t cost);

// How many dots a cell shows for its dead of both sides: -1 none, else 0..4.
int CasualtyLevel(int dead);

// The bitmap resources of the map: casualty dots and smoke patterns, note buttons and the
// default pieces. Loaded once; a missing one is an empty picture and draws nothing.
class CMapPictures
{
public:
    static constexpr int kCasualtyMasks = 116;
    static constexpr int kCasualtyDots = 121;
    static constexpr int kSmokeDots = 138;
    static constexpr int kSmokeMask = 139;
    static constexpr int kBackgroundTile = 112;
    static constexpr int kMuzzleFlash = 145;
    static constexpr int kBurst = 148;
    static constexpr int kDefaultPieces = 31000;

    CMapPictures();

    const CBrush& CasualtyMask(int level) const { return m_casualtyMasks[static_cast<std::size_t>(level)]; }
    const CBrush& CasualtyDots(int level) const { return m_casualtyDots[static_cast<std::size_t>(level)]; }
    const CBrush& SmokeMask() const { return m_smokeMask; }
    const CBrush& SmokeDots() const { return m_smokeDots; }
    const CMaskedBitmap& BackgroundTile() const { return m_tile; }
    const CMaskedBitmap* MuzzleFlashFrames() const { return m_flashes.data(); }
    const CMaskedBitmap* BurstFrames() const { return m_bursts.data(); }
    // What a piece without a picture of its own shows: the flag of its side.
    const CMaskedBitmap& DefaultPiece(int side, bool alternate) const
    {
        return m_defaultPieces[static_cast<std::size_t>((side ? 2 : 0) + (alternate ? 1 : 0))];
    }
    // A bitmap resource by id (note buttons), loaded the first time it is asked for.
    const CMaskedBitmap& Resource(int id);

private:
    std::array<CBrush, 5> m_casualtyMasks;
    std::array<CBrush, 5> m_casualtyDots;
    CBrush m_smokeMask;
    CBrush m_smokeDots;
    CMaskedBitmap m_tile;
    std::array<CMaskedBitmap, 2> m_flashes;
    std::array<CMaskedBitmap, 3> m_bursts;
    std::array<CMaskedBitmap, 4> m_defaultPieces;
    std::map<int, std::unique_ptr<CMaskedBitmap>> m_resources;
};

// Board overlays.
void DrawGrid(CDeviceContext& dc, const CGameBoard& board);
void DrawTerrain(CDeviceContext& dc, const CGameBoard& board);
void DrawDefense(CDeviceContext& dc, const CWarGameBoard& board);
void DrawMoveCost(CDeviceContext& dc, const CGameBoard& board);
// Zone outlines and their numbers.
void DrawZones(CDeviceContext& dc, const CGameBoard& board);
// The same, kept as the pixels they cover at the scale last drawn: laid over each frame instead
// of drawn anew, and made again when the zones or the scale change. A context whose mapping is
// not whole pixels to the point, or that draws through a lent painter, gets them drawn.
class CZoneLayer
{
public:
    void Draw(CDeviceContext& dc, const CGameBoard& board);
    // What tells one board's zones from another's (never 0).
    static std::uint64_t Key(const CGameBoard& board);

private:
    void Build(const CGameBoard& board, int scale, std::uint64_t key);

    std::uint64_t m_key = 0;
    int m_scale = 0;
    std::vector<CPixelRuns> m_zones;
};
// The objective area of the victory rules and its inner part, in board points.
Rect ObjectiveAreaRect();
Rect InnerObjectiveRect();
// Both outlined as a staff map marks ground to be held, a double rule round the area and a
// broken one across it at the inner part, each named as the victory texts name them.
void DrawObjective(CDeviceContext& dc);
// The ink they are drawn in.
RgbColour ObjectiveInk();

// The zone whose number, as DrawZones letters it, lies under a board point; 0 for none.
int ZoneLabelAt(CDeviceContext& dc, const CGameBoard& board, Point boardPoint);
// The dead of each cell as dots: the mask by destination AND pattern, then the dots by
// destination OR pattern.
void DrawCasualties(CDeviceContext& dc, const CWarGameBoard& board, const CMapPictures& pictures);
// The smoke clouds over the fighting, one per group of neighbouring cells with combat activity
// around a firing brigade; visible is the part of the board on screen.
void DrawSmoke(CDeviceContext& dc, const CBrigadeList& brigades, const CWarGameBoard& board, const Rect& visible,
               const CMapPictures& pictures);

// A piece's path from its position (which: 0 committed, 1 this step's) through its waypoints,
// with the direction triangle at the end.
void DrawPath(CDeviceContext& dc, const CPlayingPiece& piece, RgbColour colour, int which);
// A brigade's line of battle, across its aim, in the context's units: with the board mapping it
// spans 24 board points round the brigade's position (which: 0 committed, 1 this step's).
void DrawFront(CDeviceContext& dc, const CBrigade& brigade, bool alternate, int which);
// The same line round centre, in whatever units the context has (window pixels for a line that
// keeps its size beside a piece that keeps its own).
void DrawFrontAt(CDeviceContext& dc, const CBrigade& brigade, bool alternate, Point centre);
// The offset from a brigade's position to one end of its line of battle for an aim.
Point FrontOffset(int aim);
// The line of an artillery shot, its end kept on the board.
void DrawShot(CDeviceContext& dc, int side, Point from, Point to);

// A map note's button, numbered, in the context's device pixels, centred on its map position
// (the context has the board mapping); scale is how many device pixels each of the button's
// pixels takes.
Rect NoteIconRect(const CDeviceContext& dc, const CMapNote& note, CMapPictures& pictures, int scale = 1);
void DrawNoteOnMap(CDeviceContext& dc, const CMapNote& note, CMapPictures& pictures, int scale = 1);
