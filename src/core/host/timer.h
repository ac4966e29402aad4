#pragma once

#include <cstdint>

// The main window's timers. The clock sets its timer here and is handed every
// expiry by the frontend (the desktop's Qt timer, or brvtool's loop).
namespace host {

// Anything else that wants a repeating timer of its own (the sound player's ambient loop).
class ITimerClient
{
public:
    virtual void OnTimer(std::uint16_t id) = 0;

protected:
    ~ITimerClient() = default;
};

class ITimerHost
{
public:
    virtual ~ITimerHost() = default;
    // Starts (or restarts) timer id with the interval; returns the id, 0 on failure.
    virtual std::uint16_t SetTimer(std::uint16_t id, std::uint32_t intervalMs) = 0;
    virtual void KillTimer(std::uint16_t id) = 0;
    // The same for client's own timers, whose ids are client's alone; the expiries go to
    // client.OnTimer. A host without them refuses (0).
    virtual std::uint16_t SetClientTimer(ITimerClient& client, std::uint16_t id, std::uint32_t intervalMs)
    {
        (void)client;
        (void)id;
        (void)intervalMs;
        return 0;
    }
    virtual void KillClientTimer(ITimerClient& client, std::uint16_t id)
    {
        (void)client;
        (void)id;
    }
};

// Until a frontend installs one, timers are accepted and never fire.
ITimerHost& Timers();
void SetTimers(ITimerHost* timers);

}  // namespace host
