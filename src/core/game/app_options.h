#pragma once

#include "core/game/settings.h"

// The application's options as the whole game reads them (play type, side, the
// display switches). The application loads and saves them with the settings.
extern AppSettings g_app;
