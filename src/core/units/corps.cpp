/*
 * Reads or writes a corps, its fields in fixed archive order.
 */
#include "core/units/corps.h"

BRV_IMPLEMENT_SERIAL(CCorps, CObject, 3)

void CCorps::Serialize(CArchive& ar)
{
    ar.Io(m_name);
    ar.Io(m_commander);
    ar.Io(m_description);
    ar.IoWords(m_divisions);
}
