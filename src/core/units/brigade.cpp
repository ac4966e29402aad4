/*
 * Archives brigades: the unit's fields first, then four more in fixed order; infantry and cavalry
 * add none.
 */
#include "core/units/brigade.h"

#include "core/archive/archive.h"

BRV_IMPLEMENT_DYNAMIC(CBrigade, CUnit, 3)
BRV_IMPLEMENT_SERIAL(CInfBrigade, CBrigade, 3)
BRV_IMPLEMENT_SERIAL(CCavBrigade, CBrigade, 3)

void CBrigade::Serialize(CArchive& ar)
{
    CUnit::Serialize(ar);
    ar.Io(m_corpsIndex);
    ar.Io(m_divisionIndex);
    ar.Io(m_commander);
    ar.Io(m_description);
}
