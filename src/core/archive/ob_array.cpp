#include "core/archive/ob_array.h"

// The framework's array keeps schema 0 in game files.
BRV_IMPLEMENT_SERIAL(CObArray, CObject, 0)
