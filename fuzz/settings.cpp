// The settings as the game reads them, from any text: "[Section]" lines and "key=value" lines
// fill a store. Whatever the values, reading gives options the game can use, writing them back
// and reading again changes nothing, and the "Install" folders make paths without trouble.

#include "core/game/settings.h"
#include "core/host/settings_store.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/data_paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

host::CMemorySettingsStore StoreFrom(std::string_view text)
{
    host::CMemorySettingsStore store;
    std::string section = "Params";
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos)
            store.Write(section, line.substr(0, eq), line.substr(eq + 1));
    }
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const host::CMemorySettingsStore store = StoreFrom(std::string_view(reinterpret_cast<const char*>(data), size));

    AppSettings app;
    BattleParams params;
    LoadSettings(store, app, params);
    if (app.PlayType > PLAY_FREE || app.Side < SIDE_UNION || app.Side > SIDE_BOTH)
        std::abort();
    // The clock takes its speed from the installed store, and keeps to the speeds it knows.
    host::CMemorySettingsStore clockStore = store;
    std::int32_t speed = 0;
    {
        const host::ScopedSettings installed(clockStore);
        const CTimeMgr clock;
        speed = clock.GetSpeed();
        if (speed < 0 || speed > 5)
            std::abort();
    }

    host::CMemorySettingsStore saved;
    SaveSettings(saved, app, params);
    SaveSpeedSetting(saved, speed);
    AppSettings appAgain;
    BattleParams paramsAgain;
    LoadSettings(saved, appAgain, paramsAgain);
    if (!(appAgain == app) || !(paramsAgain == params) || LoadSpeedSetting(saved) != speed ||
        LoadSpeedSetting(clockStore) != speed)
        std::abort();

    CDataPaths paths;
    paths.Load(store, "/nonexistent-brellhaven");
    for (int kind = 0; kind < CDataPaths::kKinds; ++kind) {
        std::string name = "ambient1.wav";
        if (!paths.MakePath(name, kind))
            std::abort();
    }
    return 0;
}
