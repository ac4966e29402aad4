#pragma once

#include <cstdint>

// The main window's timers. The clock sets its timer here and is handed every
// expiry by the frontend (the desktop's Qt timer, or brvtool's loop).
namespace host {

class ITimerHost
{
public:
    virtual ~ITimerHost() = default;
    // Starts (or restarts) timer id with the interval; returns the id, 0 on failure.
    virtual std::uint16_t SetTimer(std::uint16_t id, std::uint32_t intervalMs) = 0;
    virtual void KillTimer(std::uint16_t id) = 0;
};

// Until a frontend installs one, timers are accepted and never fire.
ITimerHost& Timers();
void SetTimers(ITimerHost* timers);

}  // namespace host
