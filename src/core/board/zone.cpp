/*
 * Writes and reads a zone: base array, plain fields, then the outline as a 16-bit point count
 * followed by the points.
 */
#include "core/board/zone.h"

BRV_IMPLEMENT_SERIAL(CZone, CObArray, 3)

void CZone::Serialize(CArchive& ar)
{
    CObArray::Serialize(ar);
    ar.Io(m_number);
    ar.Io(m_name);
    ar.Io(m_kind);
    ar.Io(m_labelPoint);
    if (ar.IsStoring()) {
        // A larger outline would have its count cut to 16 bits, 65536 becoming 0, so storing stops
        // instead.
        if (m_outline.size() > kMaxOutlinePoints)
            throw CArchiveException(CArchiveException::genericException);
        ar.WriteU16(static_cast<std::uint16_t>(m_outline.size()));
        for (const Point& p : m_outline)
            ar.WritePoint(p);
        return;
    }
    std::uint16_t count = ar.ReadU16();
    ar.RequireRemaining(count, 8);
    m_outline.resize(count);
    for (Point& p : m_outline)
        p = ar.ReadPoint();
}
