#include "brvtool/headless_run.h"

#include "brvtool/game_json.h"

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/host/map_view.h"
#include "core/host/message_box.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/sim/assessment_rules.h"
#include "core/sim/battle_events.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/random.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>

namespace brvtool {

namespace {

using Json = nlohmann::ordered_json;

std::string TimeStamp(std::int32_t t)
{
    const CBattleTime time(t);
    return ShortDateText(time) + " " + TimeText(time);
}

Json StatsJson(const SideStats& s)
{
    return Json{{"troops", s.m_troops},
                {"dead", s.m_dead},
                {"wounded", s.m_wounded},
                {"missing", s.m_missing},
                {"casualties", s.m_casualties},
                {"casualtyPercent", s.m_casualtyPercent},
                {"initialStrength", s.m_initialStrength},
                {"activeBrigades", s.m_activeBrigades},
                {"highGround", s.m_onHighGround},
                {"trees", s.m_inTrees},
                {"river", s.m_onRiver},
                {"retreats", s.m_retreats}};
}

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

// Everything that happens, as JSON lines, and the battle's decision.
class EventLog final : public IBattleEvents, public IFieldNotesObserver
{
public:
    EventLog(const CBrellhavenDoc& doc, std::ostream* out) : m_doc(doc), m_out(out) {}

    void OnNotePosted(const CFieldNote& note) override
    {
        Json e = Event("note");
        e["category"] = note.GetCategory();
        e["number"] = note.GetNumber();
        e["text"] = Utf8(note.GetText());
        Write(e);
    }
    void OnArrival(const CBrigade& b) override { Write(Brigade("arrival", b)); }
    void OnRetreat(const CUnit& u) override { Write(Brigade("retreat", u)); }
    void OnEliminated(const CUnit& u) override { Write(Brigade("elimination", u)); }
    void OnNight(int day, const SideStats& u, const SideStats& c) override
    {
        Json e = Event("night");
        e["day"] = day;
        e["sides"] = Json::array({StatsJson(u), StatsJson(c)});
        Write(e);
    }
    void OnDecision(int winner, int basis, const SideStats& u, const SideStats& c) override
    {
        m_winner = winner;
        m_basis = basis;
        Json e = Event("assessment");
        e["winner"] = winner;
        e["basis"] = basis;
        e["sides"] = Json::array({StatsJson(u), StatsJson(c)});
        Write(e);
    }

    std::optional<int> Winner() const { return m_winner; }
    std::optional<int> Basis() const { return m_basis; }

private:
    Json Event(const char* kind) const
    {
        return Json{{"time", TimeStamp(m_doc.GetClock().GetTime())}, {"event", kind}};
    }
    Json Brigade(const char* kind, const CUnit& unit) const
    {
        Json e = Event(kind);
        e["brigade"] = IndexOf(unit);
        e["name"] = Utf8(unit.GetName());
        e["side"] = unit.GetSide();
        return e;
    }
    int IndexOf(const CUnit& unit) const
    {
        const CBrigadeList& brigades = m_doc.GetBrigades();
        for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
            if (brigades[i] == &unit) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void Write(const Json& e)
    {
        if (m_out) {
            *m_out << e.dump() << '\n';
        }
    }

    const CBrellhavenDoc& m_doc;
    std::ostream* m_out;
    std::optional<int> m_winner;
    std::optional<int> m_basis;
};

// The side's brigades on the board that stand in the objective area.
int InObjective(const CBrigadeList& brigades, int side)
{
    int n = 0;
    for (const auto& b : brigades) {
        const Point p = b->GetPoint(0);
        if (b->IsOnBoard() && b->GetSide() == side && InObjectiveArea(p.y / CELL_SIZE, p.x / CELL_SIZE)) {
            ++n;
        }
    }
    return n;
}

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
    LoadSettings(g_app);
    g_params = BattleParams{};
    g_app.PlayType = options.play == "free" ? PLAY_FREE : PLAY_HISTORICAL;
    g_app.Side = options.side == "union" ? SIDE_UNION : options.side == "confederate" ? SIDE_CONFEDERATE : SIDE_BOTH;
    ResetRandomGenerators();
    if (options.seed) {
        BattleRandom().Reset(*options.seed);
    }

    Answers answers(options.answer != "no");
    Scenes scenes;
    AppCommands commands;
    Installed boxGuard(host::SetMessageBox, &answers);
    Installed scenesGuard(host::SetScenes, &scenes);
    Installed commandsGuard(host::SetAppCommands, &commands);

    auto doc = std::make_unique<CBrellhavenDoc>();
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
    EventLog log(*doc, eventFile.is_open() ? &eventFile : nullptr);
    Installed eventsGuard(SetBattleEvents, static_cast<IBattleEvents*>(&log));
    doc->GetFieldNotes().AddObserver(&log);

    if (!doc->OnOpenDocument(options.file)) {
        for (const std::string& m : answers.Messages()) {
            err << "brvtool run: " << options.file << ": " << m << '\n';
        }
        return 1;
    }
    doc->SetComputerCommandsBoth(options.computerBoth && g_app.PlayType == PLAY_FREE);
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
        if (!saved.recordProblem.empty()) {
            err << "brvtool run: the battle record beside " << options.save << " was not written: " << saved.recordProblem
                << '\n';
        }
    }

    if (!options.record.empty()) {
        const GameFileResult saved = doc->SaveRecord(options.record);
        if (!saved.ok) {
            err << "brvtool run: " << options.record << ": " << saved.message << " (" << saved.detail << ")\n";
            return 1;
        }
    }

    SideStats u;
    SideStats c;
    doc->GetBattleMgr().GetSideStats(SIDE_UNION, u);
    doc->GetBattleMgr().GetSideStats(SIDE_CONFEDERATE, c);
    Json sides = Json::array({StatsJson(u), StatsJson(c)});
    for (int side = 0; side < 2; ++side) {
        sides[static_cast<std::size_t>(side)]["objectiveArea"] = InObjective(doc->GetBrigades(), side);
    }
    Json result = Json::object();
    if (options.seed) {
        result["seed"] = *options.seed;
    }
    result["time"] = TimeStamp(clock.GetTime());
    result["ticks"] = ticks;
    result["winner"] = log.Winner() ? Json(*log.Winner()) : Json(nullptr);
    result["basis"] = log.Basis() ? Json(*log.Basis()) : Json(nullptr);
    result["sides"] = std::move(sides);
    out << result.dump() << '\n';
    return 0;
}

}  // namespace brvtool
