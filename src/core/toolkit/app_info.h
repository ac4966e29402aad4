#pragma once

// The game's name as the player sees it: caption, message-box title, settings application name.
inline constexpr const char* kAppTitle = "1863: Brellhaven";
// The settings store's organisation key.
inline constexpr const char* kAppCompany = "Tessaly Office";
