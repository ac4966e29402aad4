#include "brvtool/headless_run.h"

#include "brvtool/battle_clock_text.h"
#include "brvtool/battle_report.h"
#include "brvtool/output_file.h"
#include "brvtool/game_json.h"
#include "brvtool/order_script_runner.h"
#include "brvtool/policies.h"

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/toolkit/format.h"
#include "core/toolkit/string_table.h"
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

#include <filesystem>
#include <optional>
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
    // An order script's answer from now on.
    void SetAnswer(bool yes) { m_yes = yes; }

    host::MsgAnswer Show(const std::string& text, host::MsgButtons buttons, host::MsgIcon) override
    {
        // Cancel is never the answer, even where the box offers it, and questions are not kept in
        // m_messages.
        if (buttons == host::MsgButtons::YesNo || buttons == host::MsgButtons::YesNoCancel) {
            return m_yes ? host::MsgAnswer::Yes : host::MsgAnswer::No;
        }
        m_messages.push_back(text);
        return host::MsgAnswer::Ok;
    }

    // RunBattle prints these when the game does not open, as the reason is told in message boxes.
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

// A close request only sets a flag. The battle loop reads it before the next tick, so the tick
// that raised it is finished first.
class AppCommands final : public host::IAppCommands
{
public:
    void PostCloseRequest() override { m_closeRequested = true; }
    void NewGame() override {}
    bool CloseRequested() const { return m_closeRequested; }

private:
    bool m_closeRequested = false;
};

// Hands a service to a host setter and sets null again when the scope ends, on early returns too.
// It does not put back a service that was there before. Copying is off because a destroyed copy
// would clear the service while the first guard still stands.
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

namespace {

// "... is one of the battle's scenarios and is never saved over."
constexpr std::uint32_t kScenarioKept = 7;

// The commanders --opponent names for the Union and the Confederates, or why it cannot.
std::optional<std::array<Opponent, 2>> ReadOpponents(const RunOptions& options, std::ostream& err)
{
    // Index 0 is the Union's commander and index 1 the Confederates'; RunBattle picks by the same
    // order.
    std::array<Opponent, 2> opponents{Opponent::classic, Opponent::classic};
    if (options.opponent.empty())
        return opponents;
    // The computer commands somebody only in free play, and then only when the player has one side
    // or none. With --play free --side both and no --computer-both the player has both, so
    // --opponent is refused.
    const bool free = options.play == "free";
    const bool computerSide = free && (options.computerBoth || options.side != "both");
    if (!computerSide) {
        err << "brvtool run: --opponent names the computer's commander: it needs free play with a side for the "
               "computer (--side union or confederate, or --computer-both)\n";
        return std::nullopt;
    }
    auto one = [](const std::string& word) -> std::optional<Opponent> {
        if (word == "classic")
            return Opponent::classic;
        if (word == "hard")
            return Opponent::hard;
        return std::nullopt;
    };
    // Split at the first comma: "hard,classic" gives a hard Union and a classic Confederate
    // commander. With a second comma the rest holds "classic,hard", which is no known word, so the
    // text is refused.
    const std::size_t comma = options.opponent.find(',');
    if (comma != std::string::npos) {
        const auto u = one(options.opponent.substr(0, comma));
        const auto c = one(options.opponent.substr(comma + 1));
        if (!options.computerBoth || !u || !c) {
            err << "brvtool run: --opponent UNION,CONFEDERATE (each classic or hard) is for --computer-both; "
                   "otherwise give classic or hard\n";
            return std::nullopt;
        }
        return std::array<Opponent, 2>{*u, *c};
    }
    const auto both = one(options.opponent);
    if (!both) {
        err << "brvtool run: --opponent is classic or hard, not \"" << options.opponent << "\"\n";
        return std::nullopt;
    }
    return std::array<Opponent, 2>{*both, *both};
}

}  // namespace

// Checks run in a fixed order and the first to fail decides the exit code: 2 for options that are
// wrong or do not go together, 1 for a save over a scenario or a faulty order script. The caller's
// lines are replaced only when a script was given and read without fault.
int CheckRunOptions(const RunOptions& options, const char* command, std::ostream& err,
                    std::vector<OrderScriptLine>* lines)
{
    const std::string me = std::string("brvtool ") + command + ": ";
    if (!ReadOpponents(options, err))
        return 2;
    // The scenarios are never saved over, here as in the game.
    if (!options.save.empty() && CBrellhavenDoc::IsScenarioFile(options.save)) {
        err << me << StrFormat(LoadResString(kScenarioKept), std::filesystem::path(options.save).filename().string())
            << '\n';
        return 1;
    }
    const BattleClockReading until = ReadBattleClock(options.until);
    if (!until.time) {
        err << me << "--until " << ClockFaultText(options.until, until) << '\n';
        return 2;
    }
    if (const PlanChoice plans = ReadPlans(options, !options.orders.empty()); !plans.fault.empty()) {
        err << me << plans.fault << '\n';
        return 2;
    }
    if (options.orders.empty())
        return 0;
    if (options.computerBoth) {
        err << me << "--orders gives the player's orders, and with --computer-both there is no player\n";
        return 2;
    }
    std::vector<OrderScriptFault> faults;
    std::vector<OrderScriptLine> read = ReadOrderScript(options.orders, faults);
    // All the script's faults are told before giving up, so that they can be mended in one go.
    for (const OrderScriptFault& fault : faults)
        err << me << FaultText(options.orders, fault) << '\n';
    if (!faults.empty())
        return 1;
    if (lines)
        *lines = std::move(read);
    return 0;
}

int RunBattle(const RunOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<OrderScriptLine> orders;
    if (const int fault = CheckRunOptions(options, "run", err, &orders); fault != 0)
        return fault;
    // CheckRunOptions has read the same options and returned on an empty result, so both
    // dereferences find a value. A new way for these readers to fail must be caught there too.
    const CBattleTime until = *ReadBattleClock(options.until).time;
    const std::array<Opponent, 2> opponents = *ReadOpponents(options, err);
    const PlanChoice plans = ReadPlans(options, !options.orders.empty());

    // A run starts from the same settings and the same random numbers every time.
    host::CMemorySettingsStore store;
    host::ScopedSettings scopedSettings(store);
    ResetPresentationRandom();

    // Anything but "no" counts as yes, until an order script changes the answer.
    Answers answers(options.answer != "no");
    Scenes scenes;
    AppCommands commands;
    // The order of declaration matters. Locals go in reverse, so the document is destroyed first,
    // then the guards clear the host's pointers, and only then do the services they pointed to go.
    Installed boxGuard(host::SetMessageBox, &answers);
    Installed scenesGuard(host::SetScenes, &scenes);
    Installed commandsGuard(host::SetAppCommands, &commands);

    auto doc = std::make_unique<CBrellhavenDoc>();
    // Starts from the document's own options, so those not set here keep their values.
    PlayOptions play = doc->GetPlayOptions();
    play.playType = options.play == "free" ? PLAY_FREE : PLAY_HISTORICAL;
    play.side = options.side == "union" ? SIDE_UNION : options.side == "confederate" ? SIDE_CONFEDERATE : SIDE_BOTH;
    // Against the player the computer's commander is a play option, as the game's menu sets it;
    // with the computer on both sides each side has its own.
    const bool computerBoth = options.computerBoth && play.playType == PLAY_FREE;
    if (!computerBoth && play.side != SIDE_BOTH) {
        // The computer has the side the player has not: with the player as Union it is index 1,
        // the Confederates' commander.
        const Opponent computer = opponents[play.side == SIDE_UNION ? 1 : 0];
        play.opponent = computer == Opponent::hard ? 1 : 0;
    }
    doc->SetPlayOptions(play);
    // Tests whether a seed was given, not its value, so a seed of 0 is used as well.
    if (options.seed) {
        doc->Random().Reset(*options.seed);
    }
    doc->SetHardLookAhead(!options.noLookAhead);
    // Before the game opens, so that its replay starts with the computer on both sides.
    doc->SetComputerCommandsBoth(computerBoth);
    if (computerBoth) {
        doc->SetOpponent(SIDE_UNION, opponents[0]);
        doc->SetOpponent(SIDE_CONFEDERATE, opponents[1]);
    }
    // The script is emptied before reading, so the file does not add to what the document already
    // holds.
    if (!options.script.empty()) {
        doc->GetScript() = CHistoricalScript();
        doc->GetScript().ReadFile(options.script);
    }
    doc->GetHistory().Load(options.history.empty() ? DataFilePath(DATA_TEXT, "history.txt") : options.history,
                           &doc->GetFieldNotes(), &host::MapWindow());

    std::optional<COutputFile> eventFile;
    if (!options.events.empty()) {
        eventFile.emplace(options.events);
        if (std::string why; !eventFile->Open(why)) {
            err << "brvtool run: " << options.events << ": " << why << '\n';
            return 1;
        }
    }
    // The log is made even without an event file, because the outcome line is drawn from it. It is
    // attached before the game opens, so it is already listening during loading.
    CEventLog log(*doc, eventFile ? &eventFile->Stream() : nullptr);
    doc->SetEventListener(&log);
    doc->GetFieldNotes().AddObserver(&log);
    // However the run ends, the notes stop reaching the log before it goes.
    struct Unobserve
    {
        CBrellhavenDoc& doc;
        CEventLog& log;
        ~Unobserve() { doc.GetFieldNotes().RemoveObserver(&log); }
    } unobserve{*doc, log};

    if (!doc->OnOpenDocument(options.file)) {
        for (const std::string& m : answers.Messages()) {
            err << "brvtool run: " << options.file << ": " << m << '\n';
        }
        return 1;
    }

    // Prepare needs the opened battle, so this waits until the document is loaded. The callback
    // lets the script change how later yes-or-no boxes are answered.
    std::optional<OrderScriptRunner> script;
    if (!options.orders.empty()) {
        script.emplace(std::move(orders), [&answers](bool yes) { answers.SetAnswer(yes); });
        const std::vector<OrderScriptFault> faults = script->Prepare(*doc);
        for (const OrderScriptFault& fault : faults)
            err << "brvtool run: " << FaultText(options.orders, fault) << '\n';
        if (!faults.empty())
            return 1;
    }

    doc->OnSpeed(options.speed);
    doc->OnStart();

    CTimeMgr& clock = doc->GetClock();
    CPlayerPlans players(plans);
    long long ticks = 0;
    // The time is tested before a tick, never within one, so the battle may end a little past
    // --until. If the game already stands at or after that time no tick is played, yet the files
    // and the outcome are still written.
    while (!commands.CloseRequested() && clock.GetTime() < until.GetTime()) {
        // Plans and script both act before the clock moves, the plans first, so a script order in
        // the same tick comes after the plan's.
        players.BeforeTick(*doc);
        if (script) {
            // A refused order ends the run at once, with no save, no record and no outcome line.
            if (const std::optional<OrderScriptFault> refused = script->BeforeTick(*doc)) {
                err << "brvtool run: " << FaultText(options.orders, *refused) << '\n';
                return 1;
            }
        }
        clock.OnTimer(clock.GetTimerId());
        ++ticks;
        // A scene that leaves the game suspended ends the run too.
        if (!clock.IsRunning()) {
            break;
        }
    }
    // Taken off here so that field notes made while saving do not reach the log; the guard above
    // covers the early returns.
    doc->GetFieldNotes().RemoveObserver(&log);
    if (script) {
        // Orders whose moment never came are only mentioned; they do not change the exit code.
        for (const OrderScriptFault& note : script->StillWaiting(*doc))
            err << "brvtool run: " << FaultText(options.orders, note) << '\n';
    }

    if (!options.save.empty()) {
        // As the game saves: the record and the replay of the battle beside the game, in one unit.
        const GameFileResult saved = doc->SaveGameWithReplay(options.save);
        if (!saved.ok) {
            err << "brvtool run: " << options.save << ": " << saved.message << " (" << saved.detail << ")\n";
            return 1;
        }
        // The game is saved, but a run that was asked for it fails without the files beside it.
        if (!saved.recordProblem.empty()) {
            err << "brvtool run: the battle record beside " << options.save << " was not written: " << saved.recordProblem
                << '\n';
            return 1;
        }
        if (!saved.replayProblem.empty()) {
            err << "brvtool run: the replay beside " << options.save << " was not written: " << saved.replayProblem
                << '\n';
            return 1;
        }
    }

    // Separate from --save: if this fails, a game saved just above stays on disk.
    if (!options.record.empty()) {
        const GameFileResult saved = doc->SaveRecord(options.record);
        if (!saved.ok) {
            err << "brvtool run: " << options.record << ": " << saved.message << " (" << saved.detail << ")\n";
            return 1;
        }
    }

    // Every event written, or the run fails naming the file.
    if (eventFile) {
        // Closed before the outcome is printed, so a failure to finish the file leaves out without
        // an outcome line.
        if (std::string why; !eventFile->Close(why)) {
            err << "brvtool run: " << options.events << ": " << why << '\n';
            return 1;
        }
    }
    out << OutcomeJson(*doc, ticks, log, options.seed, OutcomeCommands(options, plans)).dump() << '\n';
    return 0;
}

}  // namespace brvtool
