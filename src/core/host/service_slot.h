#pragma once

namespace host {

// One installable service and the stand-in that serves while none is installed.
// Slots are constant-initialised, so a service may be asked for before main().
template <class I, class StandIn>
class ServiceSlot
{
public:
    I& Get() { return m_installed ? *m_installed : m_standIn; }
    // Installs service (null for the stand-in); returns the one installed before, or null.
    I* Set(I* service)
    {
        I* previous = m_installed;
        m_installed = service;
        return previous;
    }

private:
    StandIn m_standIn;
    I* m_installed = nullptr;
};

}  // namespace host
