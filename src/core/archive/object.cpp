/*
 * Defines the root record and the kind test, which climbs base links until null.
 */
#include "core/archive/object.h"

const CRuntimeClass CObject::classInfo{"CObject", 0xFFFF, nullptr, nullptr};

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_base)
        if (c == base)
            return true;
    return false;
}
