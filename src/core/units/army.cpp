/*
 * Passes an army's fields through an archive in a fixed order and walks its corps with the
 * caller's cursor.
 */
#include "core/units/army.h"

BRV_IMPLEMENT_SERIAL(CArmy, CObject, 3)

std::uint16_t NextIndexOf(const std::vector<std::uint16_t>& indexes, int& cursor)
{
    const int size = static_cast<int>(indexes.size());
    // The cursor stops at size, so further calls keep giving 0xFFFF.
    if (cursor < size)
        ++cursor;
    return cursor >= 0 && cursor < size ? indexes[static_cast<std::size_t>(cursor)] : 0xFFFF;
}

void CArmy::Serialize(CArchive& ar)
{
    ar.Io(m_name);
    ar.Io(m_commander);
    ar.Io(m_description);
    ar.IoWords(m_corps);
}

std::uint16_t CArmy::NextCorps(int& cursor) const
{
    return NextIndexOf(m_corps, cursor);
}
