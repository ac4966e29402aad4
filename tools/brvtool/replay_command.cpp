#include "brvtool/battle_clock_text.h"
#include "brvtool/battle_report.h"
#include "brvtool/output_file.h"
#include "brvtool/commands.h"
#include "brvtool/replay_run.h"

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/toolkit/string_table.h"
#include "core/toolkit/format.h"
#include "core/game/settings.h"
#include "core/host/map_view.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace brvtool {

namespace {

// The scenes close at once: the replay itself says how the victory scene ended.
class QuietScenes final : public host::IScenes
{
public:
    void RunNight(int, const SideStats&, const SideStats&) override {}
    int RunVictory(int, int, const SideStats&, const SideStats&) override { return host::kVictoryCancel; }
};

// With no application around the battle, requests to close it or start a new game are dropped.
class NoAppCommands final : public host::IAppCommands
{
public:
    void PostCloseRequest() override {}
    void NewGame() override {}
};

}  // namespace

// Exit code 2 is kept for an --until that cannot be read; every other failure here gives 1.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string me = "brvtool replay: " + options.file + ": ";
    std::optional<CBattleTime> until;
    if (!options.until.empty()) {
        const BattleClockReading reading = ReadBattleClock(options.until);
        if (!reading.time) {
            err << "brvtool replay: --until " << ClockFaultText(options.until, reading) << '\n';
            return 2;
        }
        until = reading.time;
    }

    // The scenarios are never saved over, here as in the game.
    if (!options.save.empty() && CBrellhavenDoc::IsScenarioFile(options.save)) {
        err << me << StrFormat(LoadResString(7), std::filesystem::path(options.save).filename().string()) << '\n';
        return 1;
    }
    ReplayRecord record;
    try {
        // Only CReplayFileError becomes a message here; any other exception passes up to the
        // caller.
        record = ReadReplayFile(options.file);
    } catch (const CReplayFileError& e) {
        err << me << e.what() << '\n';
        return 1;
    }

    // The settings and the battle generator are the replay's own, whatever this machine holds.
    host::CMemorySettingsStore store;
    // The store is declared before the scope that uses it, so it is destroyed after it.
    host::ScopedSettings scopedSettings(store);
    ResetPresentationRandom();

    host::CScriptedMessageBox boxes;
    QuietScenes scenes;
    NoAppCommands commands;
    host::ScopedMessageBox boxGuard(boxes);
    host::SetScenes(&scenes);
    host::SetAppCommands(&commands);
    // The host is given the addresses of two locals, so they must be taken back on every way out,
    // early returns and exceptions included. Being declared after scenes and commands, this object
    // is destroyed before they are, and after the document.
    struct Uninstall
    {
        ~Uninstall()
        {
            host::SetScenes(nullptr);
            host::SetAppCommands(nullptr);
        }
    } uninstall;

    auto doc = std::make_unique<CBrellhavenDoc>();
    doc->GetHistory().Load(DataFilePath(DATA_TEXT, "history.txt"), &doc->GetFieldNotes(), &host::MapWindow());

    std::optional<COutputFile> eventFile;
    // Opened before the first tick, so a name that cannot be written ends the run before the
    // battle is played.
    if (!options.events.empty()) {
        eventFile.emplace(options.events);
        if (std::string why; !eventFile->Open(why)) {
            err << "brvtool replay: " << options.events << ": " << why << '\n';
            return 1;
        }
    }
    // The log is made even without --events: its stream is then null, but OutcomeJson still needs
    // it at the end.
    CEventLog log(*doc, eventFile ? &eventFile->Stream() : nullptr);
    doc->SetEventListener(&log);
    // The log is taken off the notes again both after a failed start and after the loop.
    doc->GetFieldNotes().AddObserver(&log);

    // A scenario is the game's own (in its data folder), or else the one beside the replay.
    const std::string beside = std::filesystem::path(options.file).parent_path().string();
    // A bare battle.brvreplay has an empty parent path, so "." is searched; saves/battle.brvreplay
    // gives saves. The record is moved into the document and must not be read after this call.
    const GameFileResult started =
        doc->StartReplay(std::move(record), {DataFolder(), beside.empty() ? "." : beside});
    if (!started.ok) {
        doc->GetFieldNotes().RemoveObserver(&log);
        err << me << started.message << '\n';
        return 1;
    }

    CTimeMgr& clock = doc->GetClock();
    // The time is tested before each tick, so the battle stops at the first tick that brings the
    // clock to --until or past it. If the battle starts at or after that time, no tick is played.
    while (!doc->IsReplayFinished() && doc->GetReplayFault().empty() &&
           (!until || clock.GetTime() < until->GetTime())) {
        // The player's pauses are not part of the battle: the replay runs straight through.
        if (!clock.IsRunning())
            doc->OnStart();
        // The timer is called directly, with no waiting between ticks.
        clock.OnTimer(clock.GetTimerId());
    }
    doc->GetFieldNotes().RemoveObserver(&log);

    // This comes before the fault is looked at, so a replay that went wrong still leaves the game
    // as it stood when it stopped.
    if (!options.save.empty()) {
        const GameFileResult saved = doc->SaveGame(options.save);
        if (!saved.ok) {
            err << "brvtool replay: " << options.save << ": " << saved.message << " (" << saved.detail << ")\n";
            return 1;
        }
        // The game is saved, but a replay that was asked for it fails without its record.
        if (!saved.recordProblem.empty()) {
            err << "brvtool replay: the battle record beside " << options.save
                << " was not written: " << saved.recordProblem << '\n';
            return 1;
        }
    }
    // Every event written, or the run fails naming the file.
    if (eventFile) {
        if (std::string why; !eventFile->Close(why)) {
            err << "brvtool replay: " << options.events << ": " << why << '\n';
            return 1;
        }
    }
    // The outcome is written even when one of the checks below fails the run, so a reader must
    // look at the exit code as well.
    out << OutcomeJson(*doc, doc->GetTicks(), log).dump() << '\n';

    if (!doc->GetReplayFault().empty()) {
        err << me << doc->GetReplayFault() << '\n';
        return 1;
    }
    // A replay cut short by --until has not finished, so it is not compared with the saved game
    // and ends with 0.
    if (doc->IsReplayFinished() && !doc->ReplayReachedSavedGame()) {
        err << me << "the replay does not reach the game that was saved beside it.\n";
        return 1;
    }
    return 0;
}

void AddReplayCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    // The parser writes into these fields and the stored function reads them later, after this
    // function has returned. The shared pointer held by that function keeps them alive.
    auto options = std::make_shared<ReplayOptions>();
    CLI::App* replay = app.add_subcommand("replay", "Play a saved battle again from its replay file, without a window");
    replay->add_option("FILE", options->file, "The replay file (.brvreplay)")->required();
    replay->add_option("--events", options->events, "Write what happened as one JSON object a line");
    replay->add_option("--until", options->until,
                       "Battle time to stop at, as \"M/D/YY H:MM AM\" (default: the end of the replay)");
    // RunReplay takes an empty name to mean that no save was asked for, so an empty --save is
    // refused here rather than quietly writing nothing.
    replay->add_option("--save", options->save, "Write the game file where the replay stopped")
        ->check([](const std::string& name) { return name.empty() ? std::string("a file name is needed") : std::string(); });
    commands.push_back({replay, [options, &out, &err] { return RunReplay(*options, out, err); }});
}

}  // namespace brvtool
