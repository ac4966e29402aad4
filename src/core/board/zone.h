#pragma once

#include "core/archive/ob_array.h"
#include "core/toolkit/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// Zone kinds, as the zone information scenes know them.
enum ZoneKind : std::uint8_t {
    ZONE_FIELD = 0,
    ZONE_HILL = 1,
    ZONE_WOODED_HILL = 2,
    ZONE_FOREST = 3,
    ZONE_TOWN = 4,
};
inline constexpr int kZoneKindCount = 5;

// A named area of the battlefield: its number, outline and label point. The
// array it derives from is carried in files but holds nothing the game uses.
class CZone : public CObArray
{
    BRV_DECLARE_SERIAL(CZone)
public:
    // A zone outline is stored with a 16-bit point count.
    static constexpr std::size_t kMaxOutlinePoints = 0xFFFF;

    CZone() = default;
    ~CZone() override = default;

    void Serialize(CArchive& ar) override;

    std::uint16_t GetNumber() const { return m_number; }
    const std::string& GetName() const { return m_name; }
    std::uint8_t GetKind() const { return m_kind; }
    const std::vector<Point>& GetOutline() const { return m_outline; }
    Point GetLabelPoint() const { return m_labelPoint; }

    void SetNumber(std::uint16_t number) { m_number = number; }
    void SetName(std::string name) { m_name = std::move(name); }
    void SetKind(std::uint8_t kind) { m_kind = kind; }
    void SetOutline(std::vector<Point> outline) { m_outline = std::move(outline); }
    void SetLabelPoint(Point point) { m_labelPoint = point; }

protected:
    std::uint16_t m_number = 0;
    std::string m_name;
    std::uint8_t m_kind = 0;
    std::vector<Point> m_outline;
    Point m_labelPoint;
};
