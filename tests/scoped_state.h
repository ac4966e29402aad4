#pragma once

#include "core/game/app_options.h"
#include "core/host/bitmap_resources.h"
#include "core/host/service_slot.h"
#include "core/media/video_device.h"

// Guards for what a whole test program shares, so that a test can change it and the next test
// still finds it as it was (tests/process_state.h checks that they do).

// g_app for the life of a scope, put back as it was when the scope ends.
class ScopedAppSettings
{
public:
    ScopedAppSettings() : m_saved(g_app) {}
    // With app in force for the scope.
    explicit ScopedAppSettings(const AppSettings& app) : m_saved(g_app) { g_app = app; }
    ~ScopedAppSettings() { g_app = m_saved; }
    ScopedAppSettings(const ScopedAppSettings&) = delete;
    ScopedAppSettings& operator=(const ScopedAppSettings&) = delete;

private:
    AppSettings m_saved;
};

// host::ScopedService for the services whose setter does not give back the one it replaced:
// installs service for a scope and then puts back whatever served before, the stand-in included.
template <class I, I& (*Get)(), void (*Set)(I*)>
class ScopedHostService
{
public:
    explicit ScopedHostService(I& service) : m_previous(Installed()) { Set(&service); }
    ~ScopedHostService() { Set(m_previous); }
    ScopedHostService(const ScopedHostService&) = delete;
    ScopedHostService& operator=(const ScopedHostService&) = delete;

private:
    // The installed service, or null while the stand-in serves.
    static I* Installed()
    {
        I* current = &Get();
        Set(nullptr);
        I* standIn = &Get();
        Set(current == standIn ? nullptr : current);
        return current == standIn ? nullptr : current;
    }

    I* m_previous;
};

using ScopedBitmapResources =
    ScopedHostService<host::IBitmapResources, &host::BitmapResources, &host::SetBitmapResources>;

using ScopedVideoEngine = host::ScopedService<IVideoEngine, &SetVideoEngine>;
