/*
 * Draws what lies over the battle map: cell overlays, grid, objective outline, zones, casualties,
 * smoke, paths, brigade fronts, shots and note buttons. The functions work in board points on a
 * context whose mapping the caller has set, and they put back the pens, brushes, fonts and modes
 * they select, so layers can follow one another in the caller's order. CMapPictures supplies the
 * patterns and button pictures, and small rule functions turn a cell's value into a colour or a
 * level. Zones are costlier, so CZoneLayer keeps them as ready pixels for one board content and
 * scale, and falls back on DrawZones when those pixels cannot be used.
 */
#include "desktop/view/map_layers.h"

#include "core/board/war_game_board.h"
#include "core/game/map_note.h"
#include "core/game/victory_terms.h"
#include "core/sim/assessment_rules.h"
#include "core/toolkit/format.h"
#include "core/units/brigade_list.h"
#include "desktop/gfx/draw_helpers.h"
#include "desktop/gfx/pixel_runs.h"

#include <algorithm>
#include <vector>

namespace {

constexpr RgbColour kWhite{255, 255, 255};
constexpr RgbColour kNavy{0, 0, 128};
constexpr RgbColour kDarkRed{128, 0, 0};

// Fills every cell with the colour colourOf gives it, without an outline.
template <class Board, class ColourOf>
void FillCells(CDeviceContext& dc, const Board& board, ColourOf colourOf)
{
    const CPen oldPen = dc.SelectObject(CPen::Null());
    // The brush is read here, not swapped, because the loop selects a new one for each cell; this
    // copy is what goes back at the end.
    const CBrush oldBrush = dc.GetCurrentBrush();
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            // The cell's type follows the board's, so a CWarGameBoard hands colourOf a CWarCell
            // and its defence value can be read.
            const auto* cell = board.GetCell(r, c);
            dc.SelectObject(CBrush(colourOf(*cell)));
            dc.Rectangle(cell->GetLeft(), cell->GetTop(), cell->GetLeft() + cell->GetSize(),
                         cell->GetTop() + cell->GetSize());
        }
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// The callers use GetCell's result without a null test, so they ask this first and draw nothing on
// a board without cells.
bool BoardComplete(const CGameBoard& board)
{
    return board.HasCells();
}

// A picture that does not load gives the null brush, so the constructor carries on with the other
// patterns.
CBrush PatternOf(std::uint16_t id)
{
    CMaskedBitmap picture;
    if (!picture.LoadResource(id))
        return CBrush::Null();
    return CBrush(picture.Image());
}

}  // namespace

// Whole values are matched, not single bits. From 16 up, a listed value and the one 8 above it
// share a colour: 16 and 24 both give index 3, while 18 and 26 give 4. A value not listed, such as
// 0 or 12, gets index 0.
RgbColour TerrainColour(std::uint8_t terrain)
{
    switch (terrain) {
    case 2:
    case 6:
    case 10:
        return ColourByIndex(14);
    case 4:
        return ColourByIndex(7);
    case 8:
        return ColourByIndex(13);
    case 16:
    case 24:
        return ColourByIndex(3);
    case 18:
    case 26:
        return ColourByIndex(4);
    case 32:
    case 40:
        return ColourByIndex(5);
    case 34:
    case 42:
        return ColourByIndex(6);
    case 64:
    case 72:
        return ColourByIndex(1);
    case 66:
    case 74:
        return ColourByIndex(2);
    default:
        return ColourByIndex(0);
    }
}

// The bounds belong to the band above them: 69 gives index 0, 70 to 79 give 4, and 80 or more
// gives 3.
RgbColour DefenseColour(std::uint8_t defense)
{
    if (defense < 70)
        return ColourByIndex(0);
    if (defense < 80)
        return ColourByIndex(4);
    return ColourByIndex(3);
}

// The tests run upward, so a band needs just its upper bound: 24 gives index 3, 25 gives 4, 45
// gives 2, 55 gives 1, and from 65 on the last line answers. Reordering them would let a wide band
// swallow a narrower one.
RgbColour MoveCostColour(std::uint16_t cost)
{
    if (cost < 25)
        return ColourByIndex(3);
    if (cost < 45)
        return ColourByIndex(4);
    if (cost < 55)
        return ColourByIndex(2);
    if (cost < 65)
        return ColourByIndex(1);
    // Dearer than every band: the hardest going is shown black.
    return ColourByIndex(15);
}

// Returns -1 when there is nothing to draw, otherwise a level from 0 to 4. 25 dead give -1, 26 to
// 124 give 0, 125 gives 1, and 425 or more stays at 4, the last picture the constructor loads.
int CasualtyLevel(int dead)
{
    if (dead <= 25)
        return -1;
    return std::min(4, (dead - 25) / 100);
}

CMapPictures::CMapPictures()
{
    // The five levels are those CasualtyLevel can return. Their resource ids run on from the base
    // id, so the pictures must be numbered in order of level.
    for (int level = 0; level < 5; ++level) {
        m_casualtyMasks[static_cast<std::size_t>(level)] = PatternOf(static_cast<std::uint16_t>(kCasualtyMasks + level));
        m_casualtyDots[static_cast<std::size_t>(level)] = PatternOf(static_cast<std::uint16_t>(kCasualtyDots + level));
    }
    m_smokeMask = PatternOf(kSmokeMask);
    m_smokeDots = PatternOf(kSmokeDots);
    m_tile.LoadResource(kBackgroundTile);
    const RgbColour blueKey = ColourByIndex(7);
    // The map's own pictures come with their larger drawings, for the zooms and dense screens.
    auto load = [](CMaskedBitmap& picture, int id) {
        if (picture.LoadResource(static_cast<std::uint16_t>(id)))
            picture.LoadLargerResources(static_cast<std::uint16_t>(id));
    };
    for (int i = 0; i < 2; ++i) {
        load(m_flashes[static_cast<std::size_t>(i)], kMuzzleFlash + i);
        // The mask is keyed on the picture's blue, so it is made after the picture has been
        // loaded.
        m_flashes[static_cast<std::size_t>(i)].CreateMask(blueKey);
    }
    for (int i = 0; i < 3; ++i) {
        load(m_bursts[static_cast<std::size_t>(i)], kBurst + i);
        m_bursts[static_cast<std::size_t>(i)].CreateMask(blueKey);
    }
    // The default pieces get no mask here, unlike the flashes and bursts.
    for (int i = 0; i < 4; ++i)
        load(m_defaultPieces[static_cast<std::size_t>(i)], kDefaultPieces + i);
}

// Loads a picture at its first use and keeps it under its id. A failed load leaves an empty bitmap
// in the slot, so callers get a valid reference and the load is not tried again. The bitmap lives
// on the heap, so a reference to it survives the adding of other pictures.
const CMaskedBitmap& CMapPictures::Resource(int id)
{
    auto& slot = m_resources[id];
    if (!slot) {
        slot = std::make_unique<CMaskedBitmap>();
        // The range is tested before the cast to 16 bits, which would otherwise turn 65537 into 1
        // and load the wrong picture.
        if (id > 0 && id <= 0xFFFF && slot->LoadResource(static_cast<std::uint16_t>(id)))
            slot->LoadLargerResources(static_cast<std::uint16_t>(id));
    }
    return *slot;
}

void DrawGrid(CDeviceContext& dc, const CGameBoard& board)
{
    if (!BoardComplete(board))
        return;
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 0, kNavy));
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            const CCell* cell = board.GetCell(r, c);
            const int left = cell->GetLeft(), top = cell->GetTop(), size = cell->GetSize();
            // Each cell draws its whole square, so an edge between two neighbours is drawn twice;
            // with one solid pen that looks the same as once.
            dc.MoveTo(left, top);
            dc.LineTo(left + size, top);
            dc.LineTo(left + size, top + size);
            dc.LineTo(left, top + size);
            dc.LineTo(left, top);
        }
    }
    dc.SelectObject(oldPen);
}

void DrawTerrain(CDeviceContext& dc, const CGameBoard& board)
{
    if (BoardComplete(board))
        FillCells(dc, board, [](const CCell& cell) { return TerrainColour(cell.GetTerrain()); });
}

void DrawDefense(CDeviceContext& dc, const CWarGameBoard& board)
{
    if (BoardComplete(board))
        FillCells(dc, board, [](const CWarCell& cell) { return DefenseColour(cell.GetDefense()); });
}

void DrawMoveCost(CDeviceContext& dc, const CGameBoard& board)
{
    if (BoardComplete(board))
        FillCells(dc, board, [](const CCell& cell) { return MoveCostColour(cell.GetMoveCost()); });
}

namespace {

// What the zone layer draws with, selected for as long as it lives.
class ZoneDrawing
{
public:
    // Each setter returns the value it replaces, and the members keep those values for the
    // destructor to put back.
    explicit ZoneDrawing(CDeviceContext& dc)
        : m_dc(dc),
          m_pen(dc.SelectObject(CPen(PS_SOLID, 0, kDarkRed))),
          m_font(dc.SelectObject(CFont(10, FW_NORMAL, "MS Sans Serif", FF_SWISS))),
          m_colour(dc.SetTextColor(kDarkRed)),
          m_mode(dc.SetBkMode(TRANSPARENT)),
          m_align(dc.SetTextAlign(TA_CENTER | TA_TOP))
    {
    }
    ~ZoneDrawing()
    {
        m_dc.SetTextAlign(m_align);
        m_dc.SetBkMode(m_mode);
        m_dc.SetTextColor(m_colour);
        m_dc.SelectObject(m_font);
        m_dc.SelectObject(m_pen);
    }
    // A copy would put the old objects back a second time, the first time while the other object
    // was still drawing.
    ZoneDrawing(const ZoneDrawing&) = delete;
    ZoneDrawing& operator=(const ZoneDrawing&) = delete;

    // The height of the numbers, once measured (measuring costs more than lettering).
    int Height() const { return m_height; }
    // A negative height makes Draw measure for itself at the next zone. CZoneLayer::Build hands
    // the height on from band to band this way.
    void SetHeight(int height) { m_height = height; }

    // Closed: from the last point through every point in order. A zone without outline points
    // gets only its number.
    void Draw(const CZone& zone)
    {
        const std::vector<Point>& outline = zone.GetOutline();
        if (!outline.empty()) {
            // An outline A, B, C becomes C, A, B, C, which gives all three sides in one polyline.
            // The vector is a member so that its memory serves the next zone too.
            m_closed.assign(1, outline.back());
            m_closed.insert(m_closed.end(), outline.begin(), outline.end());
            m_dc.Polyline(m_closed.data(), static_cast<int>(m_closed.size()));
        }
        const std::string number = StrFormat("%d", static_cast<int>(zone.GetNumber()));
        const Point label = zone.GetLabelPoint();
        // Every number of the font is as high as any other.
        if (m_height < 0)
            m_height = m_dc.GetTextExtent(number).height();
        // The text is aligned by its top, so half the height is taken off to centre the number on
        // its label point: a height of 13 starts it 6 points above.
        m_dc.TextOut(label.x, label.y - m_height / 2, number);
    }

private:
    CDeviceContext& m_dc;
    CPen m_pen;
    CFont m_font;
    RgbColour m_colour;
    int m_mode;
    unsigned m_align;
    std::vector<Point> m_closed;
    int m_height = -1;
};

}  // namespace

// Row 0 alone gives the west edge and the last column alone the foot, so the area must be a
// rectangle against the north and east edges of the board. If the rule holds nowhere, the foot
// comes out as 0 and DrawObjective draws nothing.
Rect ObjectiveAreaRect()
{
    // From the rule itself: its first column and its last row.
    int left = BOARD_COLUMNS, bottom = -1;
    for (int column = 0; column < BOARD_COLUMNS && left == BOARD_COLUMNS; ++column)
        if (InObjectiveArea(0, column))
            left = column;
    for (int row = 0; row < BOARD_ROWS; ++row)
        if (InObjectiveArea(row, BOARD_COLUMNS - 1))
            bottom = row;
    // The foot is the far edge of the last row: if row 4 is the last inside, it lies at 5 *
    // CELL_SIZE.
    return {left * CELL_SIZE, 0, BOARD_WIDTH, (bottom + 1) * CELL_SIZE};
}

// The inner part shares the area's west and east edges, so just its last row is looked for.
Rect InnerObjectiveRect()
{
    const Rect area = ObjectiveAreaRect();
    int bottom = -1;
    for (int row = 0; row < BOARD_ROWS; ++row)
        if (InInnerObjective(row, BOARD_COLUMNS - 1))
            bottom = row;
    return {area.left, 0, area.right, (bottom + 1) * CELL_SIZE};
}

RgbColour ObjectiveInk()
{
    return {24, 38, 112};
}

void DrawObjective(CDeviceContext& dc)
{
    const Rect area = ObjectiveAreaRect();
    const Rect inner = InnerObjectiveRect();
    if (area.left >= area.right || area.bottom <= 0)
        return;
    const RgbColour ink = ObjectiveInk();
    // Pens, font, colour and alignment all change below, so the whole state is saved once instead
    // of keeping each old object.
    const int saved = dc.SaveDC();
    // The map's own edges close the area on the north and the east.
    dc.SelectObject(CPen(PS_SOLID, 2, ink));
    const Point outer[] = {{area.left, 0}, {area.left, area.bottom}, {area.right, area.bottom}};
    dc.Polyline(outer, 3);
    dc.SelectObject(CPen(PS_SOLID, 0, ink));
    // A thin second line runs 3 points inside the thick one, round the same corner.
    const Point rule[] = {{area.left + 3, 0}, {area.left + 3, area.bottom - 3}, {area.right, area.bottom - 3}};
    dc.Polyline(rule, 3);
    dc.SelectObject(CPen(PS_DASH, 1, ink));
    // The dashed line marks the foot of the inner part, from the thin line to the east edge.
    const Point across[] = {{area.left + 3, inner.bottom}, {area.right, inner.bottom}};
    dc.Polyline(across, 2);

    dc.SelectObject(CFont(11, FW_BOLD, "Times New Roman", FF_ROMAN, true));
    dc.SetTextColor(ink);
    dc.SetBkMode(TRANSPARENT);
    // The names stand at the east edge, clear of the heights at the west of the area where the
    // Union's line usually stands: the area's at its foot, the inner part's at its head.
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.TextOut(area.right - 6, area.bottom - 5, kObjectiveAreaName);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(area.right - 6, inner.top + 3, kInnerObjectiveName);
    dc.RestoreDC(saved);
}

namespace {

// The board points a zone's outline covers, and round its number a margin for its figures.
Rect ZoneExtent(const CZone& zone, int margin)
{
    const Point label = zone.GetLabelPoint();
    // Starting from the box round the number gives a zone without an outline an extent as well:
    // with a margin of 16 and a label at (100, 100) it runs from 84 to 116 both ways. An outline
    // point at x 80 then moves the left edge to 79, one point being left for the thickness of the
    // line.
    Rect extent{label.x - margin, label.y - margin, label.x + margin, label.y + margin};
    for (const Point& p : zone.GetOutline())
        extent = {std::min(extent.left, p.x - 1), std::min(extent.top, p.y - 1), std::max(extent.right, p.x + 1),
                  std::max(extent.bottom, p.y + 1)};
    return extent;
}

}  // namespace

void DrawZones(CDeviceContext& dc, const CGameBoard& board)
{
    // One ZoneDrawing serves all the zones, so the figures are measured once, at the first zone
    // drawn.
    ZoneDrawing drawing(dc);
    for (const auto& zone : board.GetZones())
        if (zone)
            drawing.Draw(*zone);
}

void CZoneLayer::Draw(CDeviceContext& dc, const CGameBoard& board)
{
    // Whole device pixels to the point, the same both ways: the layer is the same pixels
    // wherever the view stands.
    const Point origin = dc.LPtoDP(Point{0, 0});
    // A long distance shows up a fractional scale: at 1.5 the 1000 points map to 1500 pixels,
    // scale becomes 1, and 1500 differs from 1000, so the stored pixels are not used.
    const Point far = dc.LPtoDP(Point{1000, 1000});
    const int scale = (far.x - origin.x) / 1000;
    const bool whole = scale >= 1 && far.x - origin.x == scale * 1000 && far.y - origin.y == scale * 1000 &&
                       dc.GetBitmap() != nullptr;
    if (whole) {
        const std::uint64_t key = Key(board);
        // The origin is not part of the test, because it is added when the pixels are laid:
        // panning reuses the zones, while a new zoom or changed zones rebuild them.
        if (key != m_key || scale != m_scale)
            Build(board, scale, key);
        // Zone by zone, as they are drawn.
        bool laid = true;
        // The first zone that cannot be blended ends the loop, and DrawZones then draws them all,
        // over any already laid. A board without zones counts as laid.
        for (const CPixelRuns& zone : m_zones)
            if (!(laid = dc.BlendPixels(zone, QPoint(origin.x, origin.y))))
                break;
        if (laid)
            return;
    }
    DrawZones(dc, board);
}

std::uint64_t CZoneLayer::Key(const CGameBoard& board)
{
    // FNV-1a over every number, label and outline point.
    std::uint64_t h = 1469598103934665603ull;
    // The result depends on the order of the numbers, which suits zones that are drawn in order.
    auto mix = [&h](std::int64_t v) {
        h ^= static_cast<std::uint64_t>(v);
        h *= 1099511628211ull;
    };
    for (const auto& zone : board.GetZones()) {
        if (!zone) {
            // An empty slot is mixed in too, so a zone that is removed but leaves its slot changes
            // the key.
            mix(-1);
            continue;
        }
        mix(zone->GetNumber());
        mix(zone->GetLabelPoint().x);
        mix(zone->GetLabelPoint().y);
        // The count marks where one outline ends, so points moved from one zone to the next do not
        // read as the same run of numbers.
        mix(static_cast<std::int64_t>(zone->GetOutline().size()));
        for (const Point& p : zone->GetOutline()) {
            mix(p.x);
            mix(p.y);
        }
    }
    // A hash of 0 becomes 1, so 0 stays a key that no board matches.
    return h == 0 ? 1 : h;
}

void CZoneLayer::Build(const CGameBoard& board, int scale, std::uint64_t key)
{
    m_zones.clear();
    m_key = key;
    m_scale = scale;
    // Room for the figures round each number (ten points high, a few wide).
    constexpr int kMargin = 16;
    // Each zone on a picture of its own that holds all of it: the painter steps a slanting line
    // otherwise from where it was cut off. A zone too large for one picture of this many pixels
    // is drawn in bands.
    constexpr qint64 kMostPixels = 4 << 20;
    for (const auto& zone : board.GetZones()) {
        if (!zone)
            continue;
        const Rect extent = ZoneExtent(*zone, kMargin);
        const int width = extent.Width() * scale;
        // The height of a band in board points. A zone 1000 points wide at scale 3 is 3000 pixels
        // wide: 4194304 / 3000 / 3 gives 466 points, so a height of 1200 takes three bands. The
        // clamp keeps at least one point and makes a small zone a single band; the label's margin
        // keeps the height above the lower bound, as std::clamp requires.
        const int bandPoints = static_cast<int>(
            std::clamp<qint64>(kMostPixels / std::max(1, width) / scale, 1, extent.Height()));
        QImage picture(width, bandPoints * scale, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            continue;
        CPixelRuns& runs = m_zones.emplace_back();
        int height = -1;
        for (int top = extent.top; top < extent.bottom; top += bandPoints) {
            // The same picture serves all the bands, so the lines of the band before must be
            // cleared first.
            picture.fill(Qt::transparent);
            {
                // The inner block ends the painting before the picture is read below. ZoneDrawing
                // is declared after the context and so goes first, while the context it restores
                // still exists.
                CDeviceContext pdc(&picture);
                pdc.SetMapMode(MM_ANISOTROPIC);
                // The band's top-left corner becomes pixel (0, 0) and a point becomes scale
                // pixels: at scale 3, the point 2 right and 1 down of the corner lands on (6, 3).
                pdc.SetWindowOrg(extent.left, top);
                pdc.SetWindowExt(1, 1);
                pdc.SetViewportOrg(0, 0);
                pdc.SetViewportExt(scale, scale);
                ZoneDrawing drawing(pdc);
                drawing.SetHeight(height);
                // The whole zone is drawn for each band, and what lies outside the band falls off
                // the picture.
                drawing.Draw(*zone);
                height = drawing.Height();
            }
            // The place is in device pixels from the board's own origin; Draw adds where that
            // origin stands in the context.
            runs.Add(picture, QPoint(extent.left * scale, top * scale));
        }
        runs.Squeeze();
    }
}

// Returns the number of the first zone in the list whose figures hold the point, or 0 for none.
// The font must match ZoneDrawing's, or the measured box would not fit the figures on the map.
int ZoneLabelAt(CDeviceContext& dc, const CGameBoard& board, Point boardPoint)
{
    const CFont oldFont = dc.SelectObject(CFont(10, FW_NORMAL, "MS Sans Serif", FF_SWISS));
    int found = 0;
    for (const auto& zone : board.GetZones()) {
        if (!zone)
            continue;
        const QSize size = dc.GetTextExtent(StrFormat("%d", static_cast<int>(zone->GetNumber())));
        const Point label = zone->GetLabelPoint();
        // A point of slack round the figures, which are thin to aim at.
        const int left = label.x - size.width() / 2 - 1;
        // With a label at (100, 50) and figures 12 by 13, the box runs from 93 to 107 across and
        // from 43 to 58 down, both ends included.
        const int top = label.y - size.height() / 2 - 1;
        if (boardPoint.x >= left && boardPoint.x <= left + size.width() + 2 && boardPoint.y >= top &&
            boardPoint.y <= top + size.height() + 2) {
            found = zone->GetNumber();
            break;
        }
    }
    dc.SelectObject(oldFont);
    return found;
}

void DrawCasualties(CDeviceContext& dc, const CWarGameBoard& board, const CMapPictures& pictures)
{
    if (!BoardComplete(board))
        return;
    const CPen oldPen = dc.SelectObject(CPen::Null());
    const CBrush oldBrush = dc.GetCurrentBrush();
    // A fixed brush origin keeps the patterns from shifting with whatever origin was set before.
    const Point oldOrigin = dc.SetBrushOrg(0, 0);
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            const CWarCell* cell = board.GetCell(r, c);
            // The dead of both sides count together: 20 and 10 make 30, which is level 0, though
            // neither would show alone.
            const int level = CasualtyLevel(cell->GetCasualties(0).m_dead + cell->GetCasualties(1).m_dead);
            if (level < 0)
                continue;
            dc.MaskAndDots(cell->GetLeft(), cell->GetTop(), CELL_SIZE, CELL_SIZE, pictures.CasualtyMask(level),
                           pictures.CasualtyDots(level));
        }
    }
    dc.SetBrushOrg(oldOrigin.x, oldOrigin.y);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void DrawSmoke(CDeviceContext& dc, const CBrigadeList& brigades, const CWarGameBoard& board, const Rect& visible,
               const CMapPictures& pictures)
{
    if (!BoardComplete(board))
        return;
    CRgn clouds;
    bool any = false;
    for (const SmokeCloud& cloud : brigades.SmokeClouds(board)) {
        const Point c = cloud.centre;
        const int g = cloud.radius;
        const Rect square{c.x - g, c.y - g, c.x + g, c.y + g};
        // A cloud that merely touches the edge of the visible part is skipped as well.
        if (square.right <= visible.left || square.left >= visible.right || square.bottom <= visible.top ||
            square.top >= visible.bottom)
            continue;
        CRgn shape;
        shape.CreateEllipticRgn(square.left, square.top, square.right, square.bottom);
        // The first cloud starts the region and later ones are joined to it, so the smoke is
        // painted in one go and overlapping clouds are not painted twice. The union goes through a
        // region of its own, so clouds is never source and target at once.
        if (any) {
            CRgn both;
            both.CombineRgn(clouds, shape, RGN_OR);
            clouds = both;
        } else {
            clouds = shape;
            any = true;
        }
    }
    if (!any || clouds.IsEmpty())
        return;
    Rect box;
    clouds.GetRgnBox(box);
    // The saved state includes the caller's clipping, which the clouds' region replaces until
    // RestoreDC.
    const int saved = dc.SaveDC();
    dc.SelectClipRgn(&clouds);
    dc.SelectObject(CPen::Null());
    dc.SetBrushOrg(0, 0);
    // The pattern is laid over the whole bounding box, and the clip region cuts it to the round
    // shapes.
    dc.MaskAndDots(box.left, box.top, box.Width(), box.Height(), pictures.SmokeMask(), pictures.SmokeDots());
    dc.RestoreDC(saved);
}

void DrawPath(CDeviceContext& dc, const CPlayingPiece& piece, RgbColour colour, int which)
{
    if (!piece.IsOnBoard() || !piece.HasPath())
        return;
    // Room for the piece's own place and all its path slots, so the loop below cannot overrun it.
    Point points[1 + CPlayingPiece::kPathSlots];
    int count = 0;
    points[count++] = piece.GetPoint(which);
    for (const Point& p : piece.GetPathSlots())
        if (p.x != -1)
            points[count++] = p;
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 1, colour));
    const CBrush oldBrush = dc.SelectObject(CBrush(colour));
    dc.Polyline(points, count);
    // The previous point is the slot before the last used one, or the start for a single waypoint.
    const Point last = points[count - 1];
    // This needs at least two points, so HasPath must mean that a slot is in use: with the start
    // alone the index would be -1.
    const Point previous = points[count - 2];
    DrawDirectionTriangle(dc, last.x, last.y, CompassFromMath(-AngleDeg(previous.x, previous.y, last.x, last.y)), 1);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// Gives half of the front line, in steps of 15 degrees, with y counted upward. The line runs both
// ways from the centre, so half a turn is enough: aim 200 gives row 0, column 1, or (3, 11), the
// same as aim 20. The aim must not be negative, since a negative remainder would index before the
// table.
Point FrontOffset(int aim)
{
    static constexpr Point kOffsets[4][3] = {
        {{0, 12}, {3, 11}, {6, 10}},
        {{9, 9}, {10, 6}, {11, 3}},
        {{12, 0}, {11, -3}, {10, -6}},
        {{9, -9}, {6, -10}, {3, -11}},
    };
    const int d = (aim / 45) % 4;
    const int e = (aim / 15) % 3;
    return kOffsets[d][e];
}

void DrawFront(CDeviceContext& dc, const CBrigade& brigade, bool alternate, int which)
{
    if (brigade.IsOnBoard())
        DrawFrontAt(dc, brigade, alternate, brigade.GetPoint(which));
}

void DrawFrontAt(CDeviceContext& dc, const CBrigade& brigade, bool alternate, Point at)
{
    if (!brigade.IsOnBoard())
        return;
    const int colour = brigade.GetSide() == 0 ? (alternate ? 9 : 8) : (alternate ? 0 : 15);
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 2, ColourByIndex(colour)));
    const Point offset = FrontOffset(brigade.GetAim());
    // Board y grows downward, so the offset's y is subtracted here and added at the other end: aim
    // 45 gives (9, 9) and a line from 9 right and 9 up to 9 left and 9 down.
    dc.MoveTo(at.x + offset.x, at.y - offset.y);
    dc.LineTo(at.x - offset.x, at.y + offset.y);
    dc.SelectObject(oldPen);
}

void DrawShot(CDeviceContext& dc, int side, Point from, Point to)
{
    // Clamp takes the bounds first and the value last, unlike std::clamp. A shot aimed past the
    // edge ends on the board's last point; the start is taken as given.
    to.x = Clamp(0, BOARD_WIDTH - 1, to.x);
    to.y = Clamp(0, BOARD_HEIGHT - 1, to.y);
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 1, ColourByIndex(side == 0 ? 8 : 14)));
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    dc.SelectObject(oldPen);
}

// The result is in device pixels, centred on the note's map point, so the context must still have
// the board mapping. The size comes from the unheard icon, which keeps the rectangle the same once
// the note has been heard.
Rect NoteIconRect(const CDeviceContext& dc, const CMapNote& note, CMapPictures& pictures, int scale)
{
    const CMaskedBitmap& icon = pictures.Resource(note.GetIcon(false));
    const int w = icon.GetWidth() * scale, h = icon.GetHeight() * scale;
    const Point p = dc.LPtoDP(Point{note.GetMapX(), note.GetMapY()});
    return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

void DrawNoteOnMap(CDeviceContext& dc, const CMapNote& note, CMapPictures& pictures, int scale)
{
    if (!note.IsActive())
        return;
    // The scale is a divisor below, so it must be at least 1.
    scale = std::max(1, scale);
    const Rect at = NoteIconRect(dc, note, pictures, scale);
    const CMaskedBitmap& icon = pictures.Resource(note.GetIcon(note.IsHeard()));
    // NoteIconRect has already used the board mapping, which is replaced from here until
    // RestoreDC.
    const int saved = dc.SaveDC();
    // The button's own pixels, scale device pixels each, from its top-left corner: a larger
    // drawing of the button and a larger letter where the view draws larger.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(1, 1);
    dc.SetViewportOrg(at.left, at.top);
    dc.SetViewportExt(scale, scale);
    icon.Draw(dc, nullptr, 0, 0);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(CFont(12, FW_NORMAL, "Arial"));
    dc.SetTextColor(kWhite);
    // The box is back in the button's own pixels, shifted 2 down: a rectangle 48 pixels wide and
    // high at scale 2 gives 0 to 24 across and 2 to 26 down. DT_NOCLIP lets a wide number run past
    // it.
    Rect r{0, 2, at.Width() / scale, at.Height() / scale + 2};
    dc.DrawText(StrFormat("%d", note.GetNumber()), r, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    dc.RestoreDC(saved);
}
