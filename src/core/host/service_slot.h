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

// Installs a service for the life of a scope (tests, modal runs of brvtool) and puts
// back the one installed before.
template <class I, I* (*Set)(I*)>
class ScopedService
{
public:
    explicit ScopedService(I& service) : m_previous(Set(&service)) {}
    ~ScopedService() { Set(m_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    I* m_previous;
};

}  // namespace host
