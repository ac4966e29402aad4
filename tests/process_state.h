#pragma once

#include "core/game/app_options.h"
#include "core/host/battle_sounds.h"
#include "core/host/bitmap_resources.h"
#include "core/host/file_dialog.h"
#include "core/host/map_view.h"
#include "core/host/message_box.h"
#include "core/host/piece_pictures.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/host/timer.h"
#include "core/media/media_device.h"
#include "core/media/video_device.h"
#include "core/toolkit/helpers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

// The tests of one program may all run in one process, in any order (--gtest_shuffle), so a
// test leaves the process as it found it. Around each test this takes what the whole process
// shares (the host's installed services, the settings store, g_app, the current folder, the
// environment, the signal dispositions, and whatever a program adds) and fails the test that
// changed any of it, naming what it left behind. One check per test program, appended to its
// listeners before main() (see each program's process_state_check.cpp).
class ProcessStateCheck : public ::testing::EmptyTestEventListener
{
public:
    // What one piece of the process holds, as a few lines of text; a leak is reported as the
    // lines that came or went.
    using Probe = std::function<std::vector<std::string>()>;

    ProcessStateCheck()
    {
        Add("installed settings store", [] { return Address(host::Settings()); });
        Add("built-in settings store", [] {
            // A test that writes to it hands its settings to every game made after it. It is
            // seen by taking away, for a moment, any store installed over it.
            host::ISettingsStore* installed = host::SetSettings(nullptr);
            const auto* builtIn = dynamic_cast<const host::CMemorySettingsStore*>(&host::Settings());
            const std::string values = builtIn ? std::to_string(builtIn->Size()) : std::string("not a memory store");
            host::SetSettings(installed);
            return Lines("values held: " + values);
        });
        Add("installed message box", [] { return Address(host::MessageBox()); });
        Add("installed file dialog", [] { return Address(host::FileDialog()); });
        Add("installed bitmap resources", [] { return Address(host::BitmapResources()); });
        Add("installed piece pictures", [] { return Address(host::PiecePictures()); });
        Add("installed map window", [] { return Address(host::MapWindow()); });
        Add("installed map composer", [] { return Address(host::MapComposer()); });
        Add("installed sprites", [] { return Address(host::Sprites()); });
        Add("installed shot display", [] { return Address(host::Shots()); });
        Add("installed selection hooks", [] { return Address(host::Selection()); });
        Add("installed time display", [] { return Address(host::TimeDisplay()); });
        Add("installed tool windows", [] { return Address(host::ToolWindows()); });
        Add("installed scenes", [] { return Address(host::Scenes()); });
        Add("installed application commands", [] { return Address(host::AppCommands()); });
        Add("installed battle sounds", [] { return Address(host::BattleSounds()); });
        Add("installed timers", [] { return Address(host::Timers()); });
        Add("installed media engine", [] { return Address(MediaEngine()); });
        Add("installed video engine", [] { return Address(VideoEngine()); });
        Add("g_app", [] { return Options(g_app); });
        Add("g_bShowErrors", [] { return Lines(g_bShowErrors ? "on" : "off"); });
        Add("current folder", [] { return Lines(std::filesystem::current_path().string()); });
        Add("environment", [] {
            // Names only, with a digest of each value: the log never shows a value.
            std::vector<std::string> variables;
            for (char** v = environ; *v; ++v) {
                const std::string entry = *v;
                const std::size_t equals = entry.find('=');
                variables.push_back(entry.substr(0, equals) + " (value " +
                                    std::to_string(std::hash<std::string>{}(entry.substr(equals + 1)) % 100000) + ")");
            }
            return variables;
        });
        Add("signal dispositions", [] {
            std::vector<std::string> handled;
            for (int sig = 1; sig < NSIG; ++sig) {
                struct sigaction action{};
                if (::sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_DFL)
                    handled.push_back(std::string(strsignal(sig)) + (action.sa_handler == SIG_IGN ? " ignored" : " caught"));
            }
            return handled;
        });
        Add("file size limit", [] {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            return Lines(std::to_string(limit.rlim_cur));
        });
    }

    void Add(std::string what, Probe probe) { m_probes.push_back({std::move(what), std::move(probe), {}}); }
    // What the program sets up once for all its tests, before the first one (the state it
    // makes is where every test starts).
    void AtProgramStart(std::function<void()> setUp) { m_programStart = std::move(setUp); }

    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        if (m_programStart)
            m_programStart();
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        for (auto& p : m_probes)
            p.before = Sorted(p.probe());
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (auto& p : m_probes) {
            const std::vector<std::string> after = Sorted(p.probe());
            if (after == p.before)
                continue;
            ADD_FAILURE() << "the test left the " << p.what << " changed:" << Only("before", p.before, after)
                          << Only("after", after, p.before);
        }
    }

    // Appends a check to the program's listeners (they own it); returns it for Add.
    static ProcessStateCheck& Install()
    {
        auto* check = new ProcessStateCheck;
        ::testing::UnitTest::GetInstance()->listeners().Append(check);
        return *check;
    }

    static std::vector<std::string> Lines(std::string line) { return {std::move(line)}; }

    // The object's class and place: which service is installed.
    template <class T>
    static std::vector<std::string> Address(const T& object)
    {
        const char* mangled = typeid(object).name();
        int status = 0;
        char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::ostringstream text;
        text << (status == 0 && name ? name : mangled) << " at " << static_cast<const void*>(&object);
        std::free(name);
        return Lines(text.str());
    }

    // The options that differ from AppSettings{}, one to a line.
    static std::vector<std::string> Options(const AppSettings& app)
    {
        const AppSettings d;
        std::vector<std::string> changed;
        auto field = [&](const char* name, auto value, auto def) {
            if (value != def)
                changed.push_back(std::string(name) + " " + std::to_string(+value));
        };
        field("PlayType", app.PlayType, d.PlayType);
        field("Side", app.Side, d.Side);
        field("AutoEntr", app.AutoEntr, d.AutoEntr);
        field("FixedArtillery", app.FixedArtillery, d.FixedArtillery);
        field("Sound", app.Sound, d.Sound);
        field("HistoricalNotes", app.HistoricalNotes, d.HistoricalNotes);
        field("HistoricalNotesAudio", app.HistoricalNotesAudio, d.HistoricalNotesAudio);
        field("CombatZones", app.CombatZones, d.CombatZones);
        field("ShowTroopStats", app.ShowTroopStats, d.ShowTroopStats);
        field("ShowFieldNotes", app.ShowFieldNotes, d.ShowFieldNotes);
        field("LargeTroopIcons", app.LargeTroopIcons, d.LargeTroopIcons);
        field("TSLeft", app.TSLeft, d.TSLeft);
        field("TSTop", app.TSTop, d.TSTop);
        field("TSRight", app.TSRight, d.TSRight);
        field("TSBottom", app.TSBottom, d.TSBottom);
        field("FNLeft", app.FNLeft, d.FNLeft);
        field("FNTop", app.FNTop, d.FNTop);
        field("FNRight", app.FNRight, d.FNRight);
        field("FNBottom", app.FNBottom, d.FNBottom);
        if (changed.empty() && !(app == d))
            changed.push_back("an option this check does not name");
        return changed;
    }

private:
    struct Watched
    {
        std::string what;
        Probe probe;
        std::vector<std::string> before;
    };

    static std::vector<std::string> Sorted(std::vector<std::string> lines)
    {
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The lines of `lines` missing from `other`, after the heading when.
    static std::string Only(const char* when, const std::vector<std::string>& lines, const std::vector<std::string>& other)
    {
        std::string text = std::string("\n  only ") + when + ":";
        bool any = false;
        for (const auto& line : lines) {
            if (!std::binary_search(other.begin(), other.end(), line)) {
                text += "\n    " + line;
                any = true;
            }
        }
        return any ? text : text + " (nothing)";
    }

    std::vector<Watched> m_probes;
    std::function<void()> m_programStart;
};
