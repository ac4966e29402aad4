#pragma once

#include "core/archive/ob_array.h"
#include "core/units/brigade.h"

// Every brigade of the order of battle, Union 0..65 and Confederate 66..117.
// The class record of each element in a file decides its arm.
class CBrigadeList : public CTypedObArray<CBrigade>
{
public:
    void Serialize(CArchive& ar) { SerializeElements(ar); }
};
