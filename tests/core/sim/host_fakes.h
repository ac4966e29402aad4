/*
 * Stands in for the frontend while the battle runs under test: one object implements seven host
 * interfaces and puts itself into the matching global slots for as long as it lives. The tested
 * code reaches it through those slots, and its overrides leave log entries, counters and flags for
 * the test to read. Two answers flow the other way, window visibility and the end of the victory
 * scene, and both come from plain fields a test can set beforehand.
 */
#pragma once

#include "core/host/battle_sounds.h"
#include "core/host/map_view.h"
#include "core/host/shell.h"

#include <string>
#include <vector>

// A frontend that remembers what the battle asked of it.
struct RecordingHost : host::IMapComposer, host::ISelectionHooks, host::ITimeDisplay, host::IToolWindows,
                       host::IScenes, host::IAppCommands, host::IBattleSounds
{
    RecordingHost()
    {
        host::SetMapComposer(this);
        host::SetSelection(this);
        host::SetTimeDisplay(this);
        host::SetToolWindows(this);
        host::SetScenes(this);
        host::SetAppCommands(this);
        host::SetBattleSounds(this);
    }
    // The slots are cleared whoever holds them, so a second instance that dies first would unplug
    // an older one still alive. Keep one alive at a time.
    ~RecordingHost() override
    {
        host::SetMapComposer(nullptr);
        host::SetSelection(nullptr);
        host::SetTimeDisplay(nullptr);
        host::SetToolWindows(nullptr);
        host::SetScenes(nullptr);
        host::SetAppCommands(nullptr);
        host::SetBattleSounds(nullptr);
    }

    // Drawing, suspending and clearing the selection share one list, so that their order relative
    // to each other can be checked.
    void StageMap() override { calls.push_back("map"); }
    void StageOverlays() override { calls.push_back("overlays"); }
    void StagePieces() override { calls.push_back("pieces"); }
    void Present() override { calls.push_back("present"); }
    void SuspendDrawing(bool on) override { calls.push_back(on ? "suspend" : "resume"); }
    void RefreshTroopStats() override { ++steps; }
    void ClearSelection() override { calls.push_back("clear selection"); }
    void ShowTime(const std::string& date, const std::string& time, std::int32_t) override
    {
        shown.push_back(date + " " + time);
    }
    bool IsVisible(host::ToolWindow w) const override
    {
        return w == host::ToolWindow::FieldNotes ? fieldNotes : troopStats;
    }
    void SetVisible(host::ToolWindow w, bool v) override
    {
        (w == host::ToolWindow::FieldNotes ? fieldNotes : troopStats) = v;
    }
    void RunNight(int day, const SideStats&, const SideStats&) override
    {
        nights.push_back(day);
        // Sampled while the scene runs; a later night overwrites it.
        visibleDuringScene = fieldNotes || troopStats;
    }
    int RunVictory(int winner, int basis, const SideStats&, const SideStats&) override
    {
        victories.push_back({winner, basis});
        return victoryEnd;
    }
    void PostCloseRequest() override { ++closeRequests; }
    void NewGame() override { ++newGames; }
    void PlayCombatSound() override { ++combatSounds; }
    void EnableBattleAmbience(bool active) override { ambience.push_back(active); }

    std::vector<std::string> calls;
    int steps = 0;
    std::vector<std::string> shown;
    bool fieldNotes = false;
    bool troopStats = false;
    bool visibleDuringScene = false;
    std::vector<int> nights;
    struct Decision
    {
        int winner, basis;
    };
    std::vector<Decision> victories;
    int victoryEnd = host::kVictoryContinue;
    int closeRequests = 0;
    int newGames = 0;
    // Runs on for the life of the object, so a count over some steps is the difference of two
    // readings.
    int combatSounds = 0;
    std::vector<bool> ambience;
};
