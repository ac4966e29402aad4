/*
 * Defines g_app, the one settings object the game's code shares.
 */
#include "core/game/app_options.h"

AppSettings g_app;
