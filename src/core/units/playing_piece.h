#pragma once

#include "core/archive/object.h"
#include "core/board/board_geometry.h"
#include "core/toolkit/geometry.h"

#include <array>
#include <cstdint>

class CMaskedBitmap;
class CWarGameBoard;

// Anything that stands on the board: side, speed, position in board points,
// up to eight waypoints and the pair of pictures the map draws for it.
class CPlayingPiece : public CObject
{
    BRV_DECLARE_DYNAMIC(CPlayingPiece)
public:
    static constexpr int kPathSlots = 8;
    // A new piece waits for 1 January 2000, 00:00 of the battle calendar.
    static constexpr std::int32_t kNewArrivalTime = 946684800;

    CPlayingPiece() = default;
    ~CPlayingPiece() override = default;

    void Serialize(CArchive& ar) override;

    virtual void SetPictures(CMaskedBitmap* normal, CMaskedBitmap* alternate);
    virtual void SetOnBoard(std::uint8_t flag) { m_onBoard = flag; }
    virtual void SetPending(std::uint8_t flag) { m_pending = flag; }
    // Clamps the point to the map, then stores it as the move position when
    // which is nonzero, else as the position.
    virtual void SetPoint(int x, int y, int which);
    // Stores the first count points unchanged and empties the other slots;
    // (-1, -1) in slot 0 is how a piece is stopped.
    virtual void SetPath(const Point* points, int count);
    virtual Point ClampPoint(Point point) const;
    // Takes the step's position as the committed one. A piece that has not been
    // placed on the map in the step keeps its position.
    virtual void CommitPosition();
    virtual void SetSpeed(std::uint16_t speed) { m_speed = speed; }
    // One step along the path with a budget of speed x stepFactor hundredths of a
    // cell; registers the piece where it stands or stops. 1 when it advanced.
    virtual int Move(CWarGameBoard& board, int stepFactor);
    virtual void OnPathSet() {}
    virtual void OnPathCleared() {}

    Point GetPoint(int which) const { return which ? m_movePosition : m_position; }
    // Copies all eight slots; returns how many have an x of 0 or more.
    int GetPath(Point (&path)[kPathSlots]) const;
    const std::array<Point, kPathSlots>& GetPathSlots() const { return m_path; }
    Point GetFirstWaypoint() const { return m_path[0]; }
    bool HasPath() const { return m_path[0].x != -1; }
    bool IsOnBoard() const { return m_onBoard != 0; }
    bool IsPending() const { return m_pending != 0; }
    std::uint8_t GetOnBoard() const { return m_onBoard; }
    std::uint8_t GetPending() const { return m_pending; }
    std::uint8_t GetSide() const { return m_side; }
    std::uint16_t GetSpeed() const { return m_speed; }
    std::int32_t GetArrivalTime() const { return m_arrivalTime; }
    Point GetReservedPoint() const { return m_reservedPoint; }
    CMaskedBitmap* GetShownPicture(int alternate) const { return alternate ? m_pictureAlternate : m_pictureNormal; }

    // For building scenarios and test games.
    void SetSide(std::uint8_t side) { m_side = side; }
    void SetArrivalTime(std::int32_t time) { m_arrivalTime = time; }
    void SetReservedPoint(Point point) { m_reservedPoint = point; }
    // Both positions stored exactly as given (no clamping), so that a scenario
    // or test can say what a file holds.
    void SetPositions(Point position, Point movePosition)
    {
        m_position = position;
        m_movePosition = movePosition;
    }

protected:
    // Stands where it is for this step: the move position is the position, and the
    // piece registers in its cell.
    void StayPut(CWarGameBoard& board);
    void DropFirstWaypoint();

    // Pictures are shared and chosen again after every load; never archived.
    CMaskedBitmap* m_pictureNormal = nullptr;
    CMaskedBitmap* m_pictureAlternate = nullptr;
    std::uint16_t m_speed = 0;
    std::uint8_t m_side = 0;
    std::uint8_t m_onBoard = 0;
    std::uint8_t m_pending = 1;
    Point m_reservedPoint;
    std::int32_t m_arrivalTime = kNewArrivalTime;
    Point m_position = kNoPoint;
    Point m_movePosition = kNoPoint;
    std::array<Point, kPathSlots> m_path{kNoPoint, kNoPoint, kNoPoint, kNoPoint,
                                          kNoPoint, kNoPoint, kNoPoint, kNoPoint};
};
