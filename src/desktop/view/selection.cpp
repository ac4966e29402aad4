/*
 * Keeps the list of chosen pieces and answers the geometric questions around it: which brigade
 * lies under a point, which meet a band, and which lines a drag should show. Every way of choosing
 * goes through Add, which holds the two rules of the list, no piece twice and one side at a time.
 * ExpandSelection then widens the choice to whole divisions or corps through the document's walks.
 */
#include "desktop/view/selection.h"

#include "core/game/brellhaven_doc.h"
#include "core/toolkit/helpers.h"
#include "core/units/brigade.h"
#include "core/units/brigade_list.h"

#include <algorithm>
#include <cstdlib>

// Returns whether there was anything to drop. The pieces themselves are untouched, as the list
// holds plain pointers it does not own.
bool CSelection::RemoveAll()
{
    const bool had = !m_pieces.empty();
    m_pieces.clear();
    return had;
}

CPlayingPiece* CSelection::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_pieces[static_cast<std::size_t>(index)] : nullptr;
}

bool CSelection::Contains(const CPlayingPiece* piece) const
{
    return std::find(m_pieces.begin(), m_pieces.end(), piece) != m_pieces.end();
}

bool CSelection::Add(CPlayingPiece* piece)
{
    if (!piece || Contains(piece))
        return false;
    // The first piece sets the side until the list is emptied.
    if (!m_pieces.empty() && piece->GetSide() != m_pieces.front()->GetSide())
        return false;
    m_pieces.push_back(piece);
    return true;
}

int CSelection::SelectInRect(const CBrigadeList& brigades, int w, int h, const Rect& rect, const Rect& mapRect)
{
    int added = 0;
    for (const auto& brigade : brigades) {
        if (!brigade->IsOnBoard())
            continue;
        Rect box = HitBox(brigade->GetPoint(0), w, h);
        box.left = std::max(box.left, mapRect.left);
        box.top = std::max(box.top, mapRect.top);
        box.right = std::min(box.right, mapRect.right);
        box.bottom = std::min(box.bottom, mapRect.bottom);
        // Strict comparisons ask for a real overlap: boxes that merely share an edge do not meet,
        // and a band without width or height catches nothing.
        const bool meets = std::max(box.left, rect.left) < std::min(box.right, rect.right) &&
                           std::max(box.top, rect.top) < std::min(box.bottom, rect.bottom);
        if (meets && Add(brigade.get()))
            ++added;
    }
    return added;
}

std::vector<BoardLine> CSelection::RubberLines(Point start, Point pointer, bool first, Point anchor) const
{
    std::vector<BoardLine> lines;
    switch (m_formation) {
    case FORMATION_CONVERGE:
        if (!first) {
            lines.push_back({anchor, pointer});
            break;
        }
        for (const CPlayingPiece* piece : m_pieces) {
            if (piece->IsOnBoard())
                lines.push_back({piece->GetPoint(0), pointer});
        }
        break;
    // Each piece's line is the pointer's own leg, shifted by the piece's distance from start. With
    // start (90, 40), pointer (120, 40) and a piece at (100, 50), the first line runs from (100,
    // 50) to (130, 50).
    case FORMATION_KEEP: {
        const Point from = first ? start : anchor;
        for (const CPlayingPiece* piece : m_pieces) {
            if (!piece->IsOnBoard())
                continue;
            const Point p = piece->GetPoint(0);
            lines.push_back({{p.x + from.x - start.x, p.y + from.y - start.y},
                             {p.x + pointer.x - start.x, p.y + pointer.y - start.y}});
        }
        break;
    }
    case FORMATION_SPREAD: {
        if (!first)
            break;
        // The spread widens with the length of the drag: a distance of 80 gives e = 10, so an
        // offset of (1, -1) ends at the pointer plus (10, -10). The floor of 1 keeps the offsets
        // from vanishing on short drags.
        const int e = std::max(1, ApproxDistance(start.x, start.y, pointer.x, pointer.y) / 8);
        for (const CPlayingPiece* piece : m_pieces) {
            if (!piece->IsOnBoard())
                continue;
            const Point p = piece->GetPoint(0);
            const Point offset = SpreadOffset(p, start);
            lines.push_back({p, {pointer.x + e * offset.x, pointer.y + e * offset.y}});
        }
        break;
    }
    default: break;
    }
    return lines;
}

Point HitBoxSize(int zoom, bool largeIcons)
{
    if (largeIcons)
        return {16, 16};
    switch (zoom) {
    case 2: return {10, 9};
    case 3: return {8, 7};
    default: return {16, 16};
    }
}

Rect HitBox(Point p, int w, int h)
{
    const int left = p.x - w / 2;
    const int top = p.y - h / 2;
    // Adding h - h / 2 below keeps odd heights whole: h = 9 at p.y = 20 spans 16 to 25.
    return {left, top, left + w, p.y + h - h / 2};
}

CPlayingPiece* HitTestPiece(const CBrigadeList& brigades, Point point, int w, int h, int& hitIndex)
{
    hitIndex = -1;
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        CBrigade* brigade = brigades[i];
        if (brigade->IsOnBoard() && HitBox(brigade->GetPoint(0), w, h).Contains(point.x, point.y)) {
            hitIndex = static_cast<int>(i);
            return brigade;
        }
    }
    return nullptr;
}

namespace {

void ExpandOne(CSelection& selection, CBrellhavenDoc& doc, const CBrigade& brigade, int level)
{
    if (level == SELECT_DIVISION) {
        int cursor = -1;
        while (CBrigade* b = doc.NextBrigadeOfDivision(brigade.GetDivisionIndex(), cursor)) {
            if (!selection.Contains(b))
                selection.Add(b);
        }
    } else if (level == SELECT_CORPS) {
        int cursor = -2;
        while (CBrigade* b = doc.NextBrigadeOfCorps(brigade.GetCorpsIndex(), cursor)) {
            if (!selection.Contains(b))
                selection.Add(b);
        }
    }
}

}  // namespace

// Levels other than division and corps leave the selection as it is.
void ExpandSelection(CSelection& selection, CBrellhavenDoc& doc, CPlayingPiece* piece, int level)
{
    if (level != SELECT_DIVISION && level != SELECT_CORPS)
        return;
    if (piece) {
        if (const auto* brigade = dynamic_cast<const CBrigade*>(piece))
            ExpandOne(selection, doc, *brigade, level);
        return;
    }
    // Pieces added on the way are expanded too (the count grows as we go).
    for (int i = 0; i < selection.GetCount(); ++i) {
        // The loop ends because Add takes no piece twice, so the list cannot outgrow the brigades.
        if (const auto* brigade = dynamic_cast<const CBrigade*>(selection.GetAt(i)))
            ExpandOne(selection, doc, *brigade, level);
    }
}
