/*
 * Defines the one diagnostics switch that the extern declarations refer to.
 */
#include "core/toolkit/show_errors.h"

bool g_bShowErrors = false;
