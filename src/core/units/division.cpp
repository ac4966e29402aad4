/*
 * Reads or writes a division, parent corps index first, in fixed order.
 */
#include "core/units/division.h"

BRV_IMPLEMENT_SERIAL(CDivision, CObject, 3)

void CDivision::Serialize(CArchive& ar)
{
    ar.Io(m_corpsIndex);
    ar.Io(m_name);
    ar.Io(m_commander);
    ar.Io(m_description);
    ar.IoWords(m_brigades);
}
