/*
 * Archives an artillery brigade: the base brigade's fields, then the ammunition type.
 */
#include "core/units/art_brigade.h"

#include "core/archive/archive.h"

BRV_IMPLEMENT_SERIAL(CArtBrigade, CBrigade, 3)

void CArtBrigade::Serialize(CArchive& ar)
{
    CBrigade::Serialize(ar);
    ar.Io(m_ammunitionType);
}
