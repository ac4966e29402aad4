#pragma once

// The error-message switch: toolkit diagnostics are shown only while it is on. Off at start,
// toggled by the Show Error Messages command, never saved.
extern bool g_bShowErrors;
