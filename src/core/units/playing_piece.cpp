/*
 * Holds a piece's place, path and pictures, and archives its state in one fixed field order for
 * both reading and writing. Paths are replaced through SetPath, which then tells derived classes
 * through a hook.
 */
#include "core/units/playing_piece.h"

#include "core/archive/archive.h"

#include <algorithm>

BRV_IMPLEMENT_DYNAMIC(CPlayingPiece, CObject, 3)

void CPlayingPiece::Serialize(CArchive& ar)
{
    ar.Io(m_speed);
    ar.Io(m_side);
    ar.Io(m_onBoard);
    ar.Io(m_pending);
    ar.Io(m_reservedPoint);
    ar.Io(m_arrivalTime);
    ar.Io(m_position);
    ar.Io(m_movePosition);
    for (Point& p : m_path)
        ar.Io(p);
}

void CPlayingPiece::SetPictures(CMaskedBitmap* normal, CMaskedBitmap* alternate)
{
    m_pictureNormal = normal;
    m_pictureAlternate = alternate;
}

Point CPlayingPiece::ClampPoint(Point point) const
{
    return Point{std::clamp(point.x, 0, BOARD_WIDTH - 1), std::clamp(point.y, 0, BOARD_HEIGHT - 1)};
}

void CPlayingPiece::SetPoint(int x, int y, int which)
{
    Point p = ClampPoint(Point{x, y});
    if (which)
        m_movePosition = p;
    else
        m_position = p;
}

void CPlayingPiece::SetPath(const Point* points, int count)
{
    // The caller's array must hold at least this many points; anything beyond eight is ignored.
    count = std::clamp(count, 0, kPathSlots);
    for (int i = 0; i < kPathSlots; ++i)
        m_path[static_cast<std::size_t>(i)] = i < count ? points[i] : kNoPoint;
    // The hooks run after all slots are stored, because overrides read the new path.
    if (m_path[0].x == -1)
        OnPathCleared();
    else
        OnPathSet();
}

int CPlayingPiece::GetPath(Point (&path)[kPathSlots]) const
{
    int used = 0;
    for (int i = 0; i < kPathSlots; ++i) {
        path[i] = m_path[static_cast<std::size_t>(i)];
        // Counts across gaps, so the result need not be the index of the first empty slot.
        if (path[i].x >= 0)
            ++used;
    }
    return used;
}
