#include "brvtool/headless_run.h"

#include "brvtool/battle_report.h"
#include "brvtool/game_json.h"

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/host/map_view.h"
#include "core/host/message_box.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/units/battle_events.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/random.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>

namespace brvtool {

namespace {

using Json = nlohmann::ordered_json;

// Answers the fire question as told; every other box is acknowledged, and what it
// said is kept for the error stream.
class Answers final : public host::IMessageBox
{
public:
    explicit Answers(bool yes) : m_yes(yes) {}

    host::MsgAnswer Show(const std::string& text, host::MsgButtons buttons, host::MsgIcon) override
    {
        if (buttons == host::MsgButtons::YesNo || buttons == host::MsgButtons::YesNoCancel) {
            return m_yes ? host::MsgAnswer::Yes : host::MsgAnswer::No;
        }
        m_messages.push_back(text);
        return host::MsgAnswer::Ok;
    }

    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    bool m_yes;
    std::vector<std::string> m_messages;
};

// The scenes close at once; a decided battle ends the run as if Quit was chosen.
class Scenes final : public host::IScenes
{
public:
    void RunNight(int, const SideStats&, const SideStats&) override {}
    int RunVictory(int, int, const SideStats&, const SideStats&) override { return host::kVictoryQuit; }
};

class AppCommands final : public host::IAppCommands
{
public:
    void PostCloseRequest() override { m_closeRequested = true; }
    void NewGame() override {}
    bool CloseRequested() const { return m_closeRequested; }

private:
    bool m_closeRequested = false;
};

template <class Set, class T>
class Installed
{
public:
    Installed(Set set, T* service) : m_set(set) { m_set(service); }
    ~Installed() { m_set(nullptr); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    Set m_set;
};

}  // namespace

int RunBattle(const RunOptions& options, std::ostream& out, std::ostream& err)
{
    const std::optional<CBattleTime> until = ParseBattleTime(options.until);
    if (!until) {
        err << "brvtool run: --until wants a battle time like \"7/4/00 8:00 AM\", not \"" << options.until << "\"\n";
        return 2;
    }

    // A run starts from the same settings and the same random numbers every time.
    host::CMemorySettingsStore store;
    host::ScopedSettings scopedSettings(store);
    ResetPresentationRandom();

    Answers answers(options.answer != "no");
    Scenes scenes;
    AppCommands commands;
    Installed boxGuard(host::SetMessageBox, &answers);
    Installed scenesGuard(host::SetScenes, &scenes);
    Installed commandsGuard(host::SetAppCommands, &commands);

    auto doc = std::make_unique<CBrellhavenDoc>();
    PlayOptions play = doc->GetPlayOptions();
    play.playType = options.play == "free" ? PLAY_FREE : PLAY_HISTORICAL;
    play.side = options.side == "union" ? SIDE_UNION : options.side == "confederate" ? SIDE_CONFEDERATE : SIDE_BOTH;
    doc->SetPlayOptions(play);
    if (options.seed) {
        doc->Random().Reset(*options.seed);
    }
    if (!options.script.empty()) {
        doc->GetScript() = CHistoricalScript();
        doc->GetScript().ReadFile(options.script);
    }
    doc->GetHistory().Load(options.history.empty() ? DataFilePath(DATA_TEXT, "history.txt") : options.history,
                           &doc->GetFieldNotes(), &host::MapWindow());

    std::ofstream eventFile;
    if (!options.events.empty()) {
        eventFile.open(options.events, std::ios::binary | std::ios::trunc);
        if (!eventFile) {
            err << "brvtool run: cannot write " << options.events << '\n';
            return 1;
        }
    }
    CEventLog log(*doc, eventFile.is_open() ? &eventFile : nullptr);
    doc->SetEventListener(&log);
    doc->GetFieldNotes().AddObserver(&log);

    if (!doc->OnOpenDocument(options.file)) {
        for (const std::string& m : answers.Messages()) {
            err << "brvtool run: " << options.file << ": " << m << '\n';
        }
        return 1;
    }
    doc->SetComputerCommandsBoth(options.computerBoth && play.playType == PLAY_FREE);
    doc->OnSpeed(options.speed);
    doc->OnStart();

    CTimeMgr& clock = doc->GetClock();
    long long ticks = 0;
    while (!commands.CloseRequested() && clock.GetTime() < until->GetTime()) {
        clock.OnTimer(clock.GetTimerId());
        ++ticks;
        // A scene that leaves the game suspended ends the run too.
        if (!clock.IsRunning()) {
            break;
        }
    }
    doc->GetFieldNotes().RemoveObserver(&log);

    if (!options.save.empty()) {
        const GameFileResult saved = doc->SaveGame(options.save);
        if (!saved.ok) {
            err << "brvtool run: " << options.save << ": " << saved.message << " (" << saved.detail << ")\n";
            return 1;
        }
        // The game is saved, but a run that was asked for its record fails without it.
        if (!saved.recordProblem.empty()) {
            err << "brvtool run: the battle record beside " << options.save << " was not written: " << saved.recordProblem
                << '\n';
            return 1;
        }
    }

    if (!options.record.empty()) {
        const GameFileResult saved = doc->SaveRecord(options.record);
        if (!saved.ok) {
            err << "brvtool run: " << options.record << ": " << saved.message << " (" << saved.detail << ")\n";
            return 1;
        }
    }

    out << OutcomeJson(*doc, ticks, log, options.seed).dump() << '\n';
    return 0;
}

}  // namespace brvtool
