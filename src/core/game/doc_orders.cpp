/*
 * Keeps a log of orders stamped with the count of running ticks, and plays such a log back by
 * giving its entries at the same counts. OnTickStarting drives both: it notes changed options in a
 * live battle, and gives the due entries in a replay. Answers needed inside a tick are taken from
 * the replay by TakeReplayAnswer. m_log grows in either case, so a battle can be saved, undone or
 * taken over from it. Before a replay's or a network host's settings overwrite the battle's, the
 * player's own are set aside in m_player.
 */
#include "core/archive/archive_messages.h"
#include "core/archive/game_file.h"
#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/host/message_box.h"
#include "core/host/settings_store.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/format.h"
#include "core/toolkit/random.h"
#include "core/toolkit/string_table.h"
#include "core/units/combat_support.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace {

constexpr const char* kParamsSection = "Params";

// Keeps what is written to it, in order.
class CCapturingStore final : public host::ISettingsStore
{
public:
    std::optional<std::string> Read(std::string_view, std::string_view) const override { return std::nullopt; }
    void Write(std::string_view section, std::string_view key, std::string_view value) override
    {
        // SaveSettings is handed application settings too; whatever goes to another section is
        // dropped, so a context carries battle parameters alone.
        if (section == kParamsSection)
            m_params.emplace_back(std::string(key), std::string(value));
    }
    std::vector<std::pair<std::string, std::string>> m_params;
};

// The three mornings are found by name; any other game travels with its replay.
bool IsScenarioName(const std::string& name)
{
    std::string lower = name;
    // std::tolower is defined only for unsigned char values and EOF, hence the unsigned parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "july1.brv" || lower == "july2.brv" || lower == "july3.brv";
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WhenText(std::int32_t t)
{
    const CBattleTime time(t);
    return ShortDateText(time) + " " + TimeText(time);
}

// The options that differ between before and after become mine.
void AdoptChanges(PlayOptions& mine, const PlayOptions& before, const PlayOptions& after)
{
    // Compared field by field, because the fields that did not change may hold a replay's values.
    // If side goes from 0 to 2 and the rest stays, mine gets side 2 and keeps its own value
    // everywhere else.
    if (after.playType != before.playType)
        mine.playType = after.playType;
    if (after.side != before.side)
        mine.side = after.side;
    if (after.historicalNotes != before.historicalNotes)
        mine.historicalNotes = after.historicalNotes;
    if (after.combatZones != before.combatZones)
        mine.combatZones = after.combatZones;
    if (after.opponent != before.opponent)
        mine.opponent = after.opponent;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

GameFileResult Refused(std::string message)
{
    return GameFileResult{false, message, message};
}

}  // namespace

// ---- What the battle depends on besides the game file

BattleContext CBrellhavenDoc::CaptureContext() const
{
    BattleContext c;
    // The generator's present state is taken, not the seed it once started from, so that
    // RestoreContext can go on from this point.
    c.seed = m_random.State();
    c.speed = m_clock.GetSpeed();
    c.savedSpeed = m_clock.GetSavedSpeed();
    c.night = m_clock.IsNight();
    c.computerBoth = m_computerBoth;
    c.options = m_options;
    // A game opened has its Hard commanders afresh: their choice is what goes on.
    for (std::size_t s = 0; s < 2; ++s)
        c.hard.opponents[s] = static_cast<std::uint8_t>(m_opponents[s]);
    // The commanders' inCommand and state stay at their defaults here; OnGameOpened fills them in
    // from the saved log when it writes a reload entry.
    c.hard.lookAhead = m_hardLookAhead;
    CCapturingStore store;
    // The parameters travel as the key and value texts that SaveSettings writes, and
    // RestoreContext reads them with LoadSettings under the same section name. The default
    // AppSettings only fills the argument.
    SaveSettings(store, AppSettings{}, m_params);
    c.params = std::move(store.m_params);
    return c;
}

void CBrellhavenDoc::RestoreContext(const BattleContext& c)
{
    host::CMemorySettingsStore store;
    for (const auto& [key, value] : c.params)
        store.Write(kParamsSection, key, value);
    AppSettings ignored;
    // Reading into a fresh object keeps the parameters of the battle in hand out of the result,
    // whatever keys the context lacks.
    BattleParams params;
    LoadSettings(store, ignored, params);
    m_params = params;
    SetPlayOptions(c.options);
    m_computerBoth = c.computerBoth;
    m_clock.SetSavedSpeed(c.savedSpeed);
    m_clock.RestoreLiveState(c.speed, c.night);
    m_random.Reset(c.seed);
    RestoreHardChoices(c.hard);
}

// ---- Recording

std::string CBrellhavenDoc::OnGameOpened(const std::string& path, const BattleContext& before)
{
    m_replaying = false;
    m_source = ReplayRecord{};
    m_redo.clear();
    m_loggedOptions = m_options;
    // m_loadedBytes must already hold the file just opened: this hash decides whether the replay
    // beside it belongs to it, and becomes startHash or the reload entry's gameHash.
    const std::uint64_t hash = GameHash(m_loadedBytes);

    // A game saved with its log goes on with that log, when the log is the game's own: saved
    // with these very bytes.
    const std::string replayPath = ReplayPathFor(path);
    std::string problem;
    try {
        ReplayRecord saved = ReadReplayFile(replayPath);
        std::string why;
        // The order of the tests matters. The Hard opponent's memory is handed over last, once the
        // log is known to belong to these bytes and to suit kHardVersion. When a test fails, m_log
        // is still untouched and a new log is started below.
        if (saved.endHash != hash) {
            // Another game's, or the one a save killed before the game was renamed left.
            problem = replayPath + ": the replay was saved with another game, or another save of this one";
        } else if (HasHardSide(saved) && saved.hardVersion != kHardVersion) {
            problem = StrFormat("%s: the replay was made with another version of the Hard opponent (%u; this game "
                                "has %u)",
                                replayPath, saved.hardVersion, kHardVersion);
        } else if (!TakeUpHardMemory(saved.endHard, &why)) {
            problem = replayPath + ": the Hard opponent's memory in it does not fit the game: " + why;
        } else {
            m_log = std::move(saved);
            m_log.hardVersion = kHardVersion;
            // Counting goes on from the saved log. If it ended at tick 1200, the next order is
            // stamped 1200 or later, which keeps the entries in the tick order that a replay
            // insists on.
            m_ticks = m_log.endTick;
            OrderEntry reload;
            reload.tick = m_ticks;
            reload.kind = OrderKind::reload;
            reload.context = before;
            // The Hard commanders go on from where the save left them.
            reload.context.hard.inCommand = m_log.endHard.inCommand;
            reload.context.hard.state = m_log.endHard.state;
            reload.gameHash = hash;
            // Added directly, since RecordOrder drops entries while m_logStarted is false. On
            // playback this entry makes ApplyReplayEntry store the battle, compare it with
            // gameHash and load it again.
            m_log.entries.push_back(std::move(reload));
            m_logStarted = true;
            // The floor lies behind the reload entry, so Undo cannot reach orders given before the
            // game was opened.
            m_undoFloor = m_log.entries.size();
            return {};
        }
    } catch (const CReplayFileError& e) {
        // No log of its own (or an unusable one): a new log starts from this game, and the
        // next save writes it in that one's place.
        if (FileExists(replayPath))
            problem = replayPath + ": " + e.what();
    }

    m_log = ReplayRecord{};
    m_log.hardVersion = kHardVersion;
    const std::string name = FileNameOf(path);
    // A scenario is logged by name alone, and StartReplay finds it again through startHash. Any
    // other game has its bytes put into the log, so the replay can be played without the original
    // file.
    if (IsScenarioName(name))
        m_log.scenario = name;
    else
        m_log.game = m_loadedBytes;
    m_log.startHash = hash;
    m_log.start = before;
    m_ticks = 0;
    m_undoFloor = 0;
    m_logStarted = true;
    return problem;
}

void CBrellhavenDoc::RecordOrder(OrderEntry entry)
{
    // During a replay ApplyReplayEntry and TakeReplayAnswer add the recorded entries to m_log
    // themselves; recording here as well would enter them twice.
    if (m_replaying || !m_logStarted)
        return;
    entry.tick = m_ticks;
    // Redo sets brigades to the orders they had after the entry taken back. Once a new order to
    // brigades is given, that would overwrite it, so the list is dropped.
    if (IsBrigadeOrder(entry.kind))
        m_redo.clear();
    m_log.entries.push_back(std::move(entry));
}

void CBrellhavenDoc::NoteOptions()
{
    // Options can change without an order of their own, so they are compared with the last logged
    // ones before each live tick and before the log is saved. AdoptPlayerOptions needs the old
    // m_loggedOptions and therefore comes before the assignment.
    const PlayOptions now = m_options;
    if (now == m_loggedOptions)
        return;
    AdoptPlayerOptions(m_loggedOptions, now);
    m_loggedOptions = now;
    OrderEntry e;
    e.kind = OrderKind::options;
    e.options = now;
    RecordOrder(std::move(e));
}

bool CBrellhavenDoc::OnTickStarting()
{
    if (m_replaying) {
        if (m_replayDone || !m_replayFault.empty())
            return false;
        const std::vector<OrderEntry>& entries = m_source.entries;
        // Gives all entries due before this tick. With m_ticks at 40 and entries at 40, 40 and 41,
        // the first two are given now and the third waits for the next call.
        while (m_cursor < entries.size() && entries[m_cursor].tick == m_ticks) {
            const OrderEntry& e = entries[m_cursor];
            // Answers come inside a tick; only a victory scene the designer opened by hand ends
            // between ticks, and it changes nothing in the battle.
            if (e.kind == OrderKind::fireAnswer || e.kind == OrderKind::hardAfresh) {
                StopReplay(StrFormat("The replay has left the battle it recorded: at %s it holds %s "
                                     "that nothing asked for.",
                                     WhenText(m_clock.GetTime()),
                                     e.kind == OrderKind::fireAnswer ? "an answer" : "a fresh start of the Hard opponent"));
                return false;
            }
            // The cursor moves on first, so that a question asked while the entry is being applied
            // is matched with the entry after it.
            ++m_cursor;
            ApplyReplayEntry(e);
            if (!m_replayFault.empty())
                return false;
        }
        // Entries have to stand in tick order. One stamped 30 behind one stamped 40 is found here
        // when the count is 40, as it can no longer be given on time.
        if (m_cursor < entries.size() && entries[m_cursor].tick < m_ticks) {
            StopReplay(StrFormat("The replay has left the battle it recorded: at %s an order of an earlier "
                                 "moment was never given.",
                                 WhenText(m_clock.GetTime())));
            return false;
        }
        // Tested after the orders, so those given between the last tick and the save are still
        // carried out. With endTick 100, the calls at 0 to 99 each let a tick run and the call at
        // 100 finishes the replay.
        if (m_ticks >= m_source.endTick) {
            FinishReplay();
            return false;
        }
        ++m_ticks;
        return true;
    }
    // Noted before the count goes up, so that a replay sets the changed options ahead of this
    // tick. An order given before the tick is stamped 40, while a fire answer asked for inside it
    // is stamped 41.
    NoteOptions();
    ++m_ticks;
    return true;
}

bool CBrellhavenDoc::AnswerFireQuestion(const CUnit& unit)
{
    const int index = IndexOfBrigade(&unit);
    // The clock stands still while the question is open, so no step runs behind it; a
    // Step in progress stays a Step (and is no new Step of the player's).
    const bool stepping = m_clock.GetRunState() == CLOCK_STEP;
    auto goOn = [&] {
        if (stepping)
            m_clock.SetState(CLOCK_STEP);
        else
            OnStart();
    };
    // No dialog opens on this path, so the clock is neither stopped nor started again.
    if (m_tickAnswers) {
        // Both games of a network battle answer alike, and the log holds it as any answer.
        m_lastFireAnswer = m_tickAnswers->AnswerFire(unit);
        OrderEntry e;
        e.kind = OrderKind::fireAnswer;
        e.value = m_lastFireAnswer ? 1 : 0;
        if (index >= 0) {
            OrderedBrigade b;
            b.index = static_cast<std::uint16_t>(index);
            e.brigades.push_back(b);
        }
        RecordOrder(std::move(e));
        return m_lastFireAnswer;
    }
    if (m_replaying) {
        // The clock stops and starts again around the answer as it did in the battle.
        OnStop();
        const OrderEntry* answer = TakeReplayAnswer(OrderKind::fireAnswer, index);
        // Without an answer the replay has ended, and starting the clock would run on past the
        // point where it left the recorded battle.
        if (answer)
            goOn();
        m_lastFireAnswer = answer && answer->value != 0;
        return m_lastFireAnswer;
    }
    OnStop();
    const std::string question = StrFormat(LoadResString(IDS_FIRE_QUESTION), unit.GetName());
    const bool yes = host::MessageBox().Show(question, host::MsgButtons::YesNo, host::MsgIcon::Question) ==
                     host::MsgAnswer::Yes;
    m_lastFireAnswer = yes;
    goOn();
    OrderEntry e;
    e.kind = OrderKind::fireAnswer;
    e.value = yes ? 1 : 0;
    // A replay compares this index with the unit that asks, so that an answer given for one
    // brigade is not used for another.
    if (index >= 0) {
        OrderedBrigade b;
        b.index = static_cast<std::uint16_t>(index);
        e.brigades.push_back(b);
    }
    RecordOrder(std::move(e));
    return yes;
}

void CBrellhavenDoc::ApplyPlayMode(const PlayOptions& options)
{
    SetPlayOptions(options);
    // Keeps NoteOptions from logging the same change a second time as an options entry at the next
    // tick.
    m_loggedOptions = options;
    m_history.Resync(m_clock.GetTime());
}

OrderResult CBrellhavenDoc::SetPlayMode(std::uint16_t playType, std::int32_t side)
{
    // playType is unsigned, so an upper bound is enough for it. The refusal comes before anything
    // is changed or logged.
    if (playType > PLAY_FREE || side < SIDE_UNION || side > SIDE_BOTH)
        return OrderResult::Refused(StrFormat("There is no play mode %d for side %d.", int(playType), side));
    PlayOptions options = m_options;
    options.playType = playType;
    options.side = side;
    // The player's choice of both, also in a battle that plays with a replay's.
    if (m_player) {
        // Set directly rather than through AdoptPlayerOptions, which takes over only what differs.
        // If the replay already plays side 1 and the player chooses side 1, there is no
        // difference, yet the choice has to outlast the replay.
        m_player->options.playType = playType;
        m_player->options.side = side;
    }
    ApplyPlayMode(options);
    OrderEntry e;
    e.kind = OrderKind::playMode;
    e.options = options;
    RecordOrder(std::move(e));
    return OrderResult{};
}

// ---- Undo and redo

bool CBrellhavenDoc::BrigadesStill(const std::vector<OrderedBrigade>& brigades, std::string* why,
                                   const char* what) const
{
    for (const OrderedBrigade& b : brigades) {
        // An index beyond the brigades gives null and counts as a brigade that has left. The first
        // brigade that fails refuses the whole order and supplies the reason.
        const CBrigade* brigade = b.index < m_brigades.GetSize() ? m_brigades[b.index] : nullptr;
        if (!brigade || !brigade->IsOnBoard()) {
            if (why)
                *why = StrFormat("Cannot %s: a brigade of that order has left the field.", what);
            return false;
        }
        // Both of the brigade's points must match the stored ones. Its present orders are not
        // compared.
        if (brigade->GetPoint(0) != b.position || brigade->GetPoint(1) != b.movePosition) {
            if (why)
                *why = StrFormat("Cannot %s: %s has moved since.", what, brigade->GetName());
            return false;
        }
    }
    return true;
}

const OrderEntry* CBrellhavenDoc::UndoCandidate() const
{
    // Walks back from the newest entry, passing over other kinds of entry and orders already taken
    // back, so repeated undo goes one order further back each time. After a path, a speed and an
    // undone aim entry, the path is the candidate.
    for (std::size_t i = m_log.entries.size(); i > m_undoFloor; --i) {
        const OrderEntry& e = m_log.entries[i - 1];
        if (IsBrigadeOrder(e.kind) && !e.undone)
            return &e;
    }
    return nullptr;
}

const OrderEntry* CBrellhavenDoc::RedoCandidate() const
{
    // m_redo holds indexes because entries move in memory when the log grows. For the same reason,
    // the pointer returned here holds only until the next entry is added.
    return m_redo.empty() ? nullptr : &m_log.entries[m_redo.back()];
}

bool CBrellhavenDoc::CanUndo(std::string* why) const
{
    if (m_replaying) {
        if (why)
            *why = "Cannot undo while a replay plays: Take Command first.";
        return false;
    }
    const OrderEntry* e = UndoCandidate();
    if (!e) {
        if (why)
            *why = "Cannot undo: no order has been given since the game was opened.";
        return false;
    }
    const std::string what = std::string("undo the ") + OrderKindName(e->kind) + " order";
    return BrigadesStill(e->brigades, why, what.c_str());
}

bool CBrellhavenDoc::Undo()
{
    if (!CanUndo())
        return false;
    SettlePlanning();
    // Fetched after SettlePlanning, since an entry added to the log would make an earlier pointer
    // invalid.
    const OrderEntry* candidate = UndoCandidate();
    const std::size_t index = static_cast<std::size_t>(candidate - m_log.entries.data());
    OrderEntry& e = m_log.entries[index];
    OrderEntry undo;
    undo.kind = OrderKind::undo;
    undo.value = static_cast<std::int32_t>(index);
    for (const OrderedBrigade& b : e.brigades) {
        CBrigade* brigade = m_brigades[b.index];
        ApplyOrders(*brigade, OrdersOf(*brigade), b.before);
        // The copy keeps the order's before and after, but its places are those of this moment.
        // CanRedo compares the brigades with them.
        OrderedBrigade now = b;
        now.position = brigade->GetPoint(0);
        now.movePosition = brigade->GetPoint(1);
        undo.brigades.push_back(now);
    }
    // Marked before push_back, which may move the entries and leave e dangling. The undo entry
    // bypasses RecordOrder and so gets its tick here.
    e.undone = true;
    m_log.entries.push_back(std::move(undo));
    m_log.entries.back().tick = m_ticks;
    m_redo.push_back(index);
    return true;
}

bool CBrellhavenDoc::CanRedo(std::string* why) const
{
    if (m_replaying) {
        if (why)
            *why = "Cannot redo while a replay plays: Take Command first.";
        return false;
    }
    if (m_redo.empty()) {
        if (why)
            *why = "Cannot redo: no order has been taken back.";
        return false;
    }
    // Still as they stood when the order was taken back: that undo holds the places.
    const std::size_t target = m_redo.back();
    // Searched from the end because an order can be undone, redone and undone again. Only the
    // latest of its undo entries holds the places the brigades must still have.
    for (std::size_t i = m_log.entries.size(); i > 0; --i) {
        const OrderEntry& u = m_log.entries[i - 1];
        if (u.kind == OrderKind::undo && static_cast<std::size_t>(u.value) == target) {
            const std::string what = std::string("redo the ") + OrderKindName(m_log.entries[target].kind) + " order";
            return BrigadesStill(u.brigades, why, what.c_str());
        }
    }
    return false;
}

bool CBrellhavenDoc::Redo()
{
    if (!CanRedo())
        return false;
    SettlePlanning();
    const std::size_t index = m_redo.back();
    m_redo.pop_back();
    OrderEntry& e = m_log.entries[index];
    for (const OrderedBrigade& b : e.brigades) {
        CBrigade* brigade = m_brigades[b.index];
        ApplyOrders(*brigade, OrdersOf(*brigade), b.after);
    }
    // Clearing the mark makes the order a candidate for Undo again. As in Undo, it is done before
    // push_back can invalidate e.
    e.undone = false;
    OrderEntry redo;
    redo.kind = OrderKind::redo;
    redo.value = static_cast<std::int32_t>(index);
    redo.tick = m_ticks;
    m_log.entries.push_back(std::move(redo));
    return true;
}

// ---- Saving the log

std::vector<std::uint8_t> CBrellhavenDoc::ReplayBytes(std::uint64_t gameHash)
{
    // Options switched since the last tick would otherwise be missing from the saved log. In a
    // replay they are left alone, and TakeCommand gives them to the player.
    if (!m_replaying)
        NoteOptions();
    // The closing fields go into a copy, so m_log stays open and the battle can go on after the
    // save. OnGameOpened later uses endHash to tell whether the replay belongs to the game beside
    // it.
    ReplayRecord record = m_log;
    record.hardVersion = kHardVersion;
    record.endHard = CaptureHard();
    record.endTick = m_ticks;
    record.endTime = m_clock.GetTime();
    record.endRunState = m_clock.GetRunState();
    record.endHash = gameHash;
    return StoreReplay(record);
}

// ---- Playing a replay

GameFileResult CBrellhavenDoc::StartReplay(ReplayRecord record, const std::vector<std::string>& scenarioFolders)
{
    // The Hard opponent of another version would give other orders; a battle without it plays back
    // whatever the version.
    if (HasHardSide(record) && record.hardVersion != kHardVersion)
        return Refused(StrFormat("This replay was recorded with another version of the Hard opponent (version %u; "
                                 "this game has version %u); it cannot be played.",
                                 record.hardVersion, kHardVersion));
    std::vector<std::uint8_t> bytes = record.game;
    if (!record.scenario.empty()) {
        // Only a scenario of the battle by its bare name (no folder, no ".."), in the scenarios'
        // folders: nothing else is opened, and the one message says nothing of what else there is.
        if (!IsScenarioName(record.scenario))
            return Refused("This replay does not start from a scenario of the battle; it cannot be played.");
        // As the replay spells it, then as the game's own scenarios are named.
        std::vector<std::string> names{record.scenario};
        std::string lower = record.scenario;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower != record.scenario)
            names.push_back(lower);
        // The first of that name that is the very game the battle began from.
        bool found = false;
        // Two flags because the refusals differ: found means that some file of that name could be
        // read, matched that its hash is the recorded one. A readable file with another hash does
        // not end the search.
        bool matched = false;
        for (const std::string& folder : scenarioFolders) {
            for (const std::string& name : names) {
                // Both spellings are tried in one folder before the next: with folder "a" and
                // "July1.brv", that is "a/July1.brv" and then "a/july1.brv". An empty folder gives
                // the bare name.
                const std::string path = folder.empty() ? name : folder + "/" + name;
                try {
                    bytes = ReadWholeFile(path, kMaxFileSize);
                } catch (const CFileException&) {
                    continue;
                }
                found = true;
                if (bytes.size() <= kMaxFileSize && GameHash(bytes) == record.startHash) {
                    matched = true;
                    break;
                }
            }
            if (matched)
                break;
        }
        if (!found)
            return Refused(StrFormat("This replay starts from the scenario %s, which cannot be found.",
                                     record.scenario));
        if (!matched)
            return Refused(StrFormat("This replay was recorded from another version of %s; it cannot be "
                                     "played from this one.",
                                     record.scenario));
    }

    // The replayed battle's settings come in; the player's are kept until another game is opened.
    if (m_player)
        AdoptPlayerOptions(m_loggedOptions, m_options);
    else
        m_player = PlayerSettings{m_options, m_computerBoth, m_clock.GetChosenSpeed()};
    // Overwrites the parameters, options, command of both sides and speed, so the player's have to
    // be set aside first. The refusals above come earlier still and leave the battle in hand as it
    // was.
    RestoreContext(record.start);
    GameFileResult loaded = LoadGameBytes(bytes);
    if (!loaded.ok) {
        m_pathName.clear();
        m_modified = false;
        // With the log off, RecordOrder ignores orders. m_player stays set, so the player's
        // settings can still come back with the next game opened.
        m_logStarted = false;
        m_replaying = false;
        return loaded;
    }
    m_loadedBytes = bytes;
    m_pathName.clear();
    m_modified = false;
    AfterLoad();
    if (std::string why; !TakeUpHardMemory(record.start.hard, &why)) {
        m_logStarted = false;
        m_replaying = false;
        return Refused("The replay's Hard opponent does not fit the game it starts from: " + why);
    }

    // The log takes over the replay's start but none of its entries; they follow one by one as
    // they are given. At each moment it therefore describes the battle only as far as it has been
    // played.
    m_log = ReplayRecord{};
    m_log.hardVersion = kHardVersion;
    m_log.scenario = record.scenario;
    m_log.game = record.game;
    m_log.startHash = record.startHash;
    m_log.start = record.start;
    m_logStarted = true;
    m_ticks = 0;
    m_undoFloor = 0;
    m_redo.clear();
    // record is moved from here, so its fields have to be copied into m_log before this.
    m_source = std::move(record);
    m_cursor = 0;
    m_replaying = true;
    m_replayDone = false;
    m_replayMatches = false;
    m_replayFault.clear();
    // The replay's options are the base line: what differs from them later was switched by the
    // player while watching.
    m_loggedOptions = m_options;
    return GameFileResult{};
}

GameFileResult CBrellhavenDoc::StartNetworkBattle(std::span<const std::uint8_t> bytes, const std::string& name,
                                                  const BattleContext& context)
{
    if (bytes.size() > kMaxFileSize)
        return Refused("The network battle's starting game is larger than any game file.");
    // The host's settings hold for the battle; the player's own are kept for afterwards.
    if (m_player)
        AdoptPlayerOptions(m_loggedOptions, m_options);
    else
        m_player = PlayerSettings{m_options, m_computerBoth, m_clock.GetChosenSpeed()};
    RestoreContext(context);
    std::vector<std::uint8_t> game(bytes.begin(), bytes.end());
    GameFileResult loaded = LoadGameBytes(game);
    m_replaying = false;
    m_source = ReplayRecord{};
    m_pathName.clear();
    m_modified = false;
    if (!loaded.ok) {
        m_logStarted = false;
        return loaded;
    }
    // Copied, not moved, because game may still go into the log below. After that move only
    // m_loadedBytes is sure to hold the bytes, so the hash is taken from it.
    m_loadedBytes = game;
    AfterLoad();

    m_log = ReplayRecord{};
    m_log.hardVersion = kHardVersion;
    if (IsScenarioName(name))
        m_log.scenario = name;
    else
        m_log.game = std::move(game);
    m_log.startHash = GameHash(m_loadedBytes);
    m_log.start = context;
    m_logStarted = true;
    m_ticks = 0;
    m_undoFloor = 0;
    m_redo.clear();
    m_loggedOptions = m_options;
    return GameFileResult{};
}

void CBrellhavenDoc::ApplyReplayEntry(const OrderEntry& e)
{
    switch (e.kind) {
    case OrderKind::path:
    case OrderKind::aim:
    case OrderKind::engagement:
    case OrderKind::disengagement:
    case OrderKind::entrench:
        // An order is given to all its brigades or to none: one pass compares their orders with
        // the recorded ones, the next checks the new orders, and the third gives them. A failure
        // returns before the entry is logged. The later passes index m_brigades freely because
        // this one has checked the range.
        for (const OrderedBrigade& b : e.brigades) {
            CBrigade* brigade = b.index < m_brigades.GetSize() ? m_brigades[b.index] : nullptr;
            if (!brigade || OrdersOf(*brigade) != b.before) {
                StopReplay(StrFormat("The replay has left the battle it recorded: at %s the %s order finds "
                                     "brigade %d not as it was.",
                                     WhenText(m_clock.GetTime()), OrderKindName(e.kind), int(b.index)));
                return;
            }
        }
        // Every brigade's new orders are checked before any is given.
        for (const OrderedBrigade& b : e.brigades) {
            const CBrigade& brigade = *m_brigades[b.index];
            if (const std::string fault = StandingOrdersFault(b.after, brigade.GetArm() == ARM_ARTILLERY);
                !fault.empty()) {
                StopReplay(StrFormat("The replay's %s order at %s cannot be given: for %s %s.", OrderKindName(e.kind),
                                     WhenText(m_clock.GetTime()), brigade.GetName(), fault));
                return;
            }
        }
        for (const OrderedBrigade& b : e.brigades)
            SetStandingOrders(OrderGiver{OrderGiverKind::replay, SIDE_BOTH}, b.index, b.after);
        break;
    case OrderKind::undo:
    case OrderKind::redo: {
        // Only an order to brigades given earlier in this battle can be taken back or given again.
        if (e.value < 0 || static_cast<std::size_t>(e.value) >= m_log.entries.size() ||
            !IsBrigadeOrder(m_log.entries[static_cast<std::size_t>(e.value)].kind)) {
            StopReplay(StrFormat("The replay's %s order at %s names no order to brigades before it.",
                                 OrderKindName(e.kind), WhenText(m_clock.GetTime())));
            return;
        }
        // The value counts positions in m_log. They agree with those of the replay because each
        // entry given is appended in turn: when entry 7 is played the log holds 0 to 6, so only
        // those can be named.
        const OrderEntry& target = m_log.entries[static_cast<std::size_t>(e.value)];
        for (const OrderedBrigade& b : target.brigades) {
            if (b.index >= m_brigades.GetSize())
                continue;
            CBrigade* brigade = m_brigades[b.index];
            ApplyOrders(*brigade, OrdersOf(*brigade), e.kind == OrderKind::undo ? b.before : b.after);
        }
        break;
    }
    case OrderKind::speed:
        if (e.value < SPEED_TURBO || e.value > SPEED_GRADUAL) {
            StopReplay(StrFormat("The replay's speed order at %s names no speed of the menu (%d).",
                                 WhenText(m_clock.GetTime()), e.value));
            return;
        }
        ApplySpeed(e.value);
        break;
    case OrderKind::step: break;
    case OrderKind::playMode:
    case OrderKind::options:
        if (e.options.playType > PLAY_FREE || e.options.side < SIDE_UNION || e.options.side > SIDE_BOTH) {
            StopReplay(StrFormat("The replay's %s order at %s names no play mode or side of the game.",
                                 OrderKindName(e.kind), WhenText(m_clock.GetTime())));
            return;
        }
        // A playMode entry also brings the historical notes in line with the clock, which an
        // options entry does not.
        if (e.kind == OrderKind::playMode) {
            ApplyPlayMode(e.options);
        } else {
            SetPlayOptions(e.options);
            m_loggedOptions = e.options;
        }
        break;
    case OrderKind::setTime:
        if (!InBattleCalendar(e.value)) {
            StopReplay(StrFormat("The replay's Set Date/Time order at %s names a moment outside the battle.",
                                 WhenText(m_clock.GetTime())));
            return;
        }
        GoToTime(e.value);
        break;
    case OrderKind::reload: {
        // The recorded battle was saved and opened again here, so the replay does the same with
        // its own bytes instead of playing straight on. Equal hashes prove that both stand at the
        // same point before the context and game are loaded.
        const std::vector<std::uint8_t> bytes = StoreGame();
        if (GameHash(bytes) != e.gameHash) {
            StopReplay(StrFormat("The replay has left the battle it recorded: at %s it does not reach the "
                                 "game that was saved and opened again there.",
                                 WhenText(m_clock.GetTime())));
            return;
        }
        RestoreContext(e.context);
        if (!LoadGameBytes(bytes).ok) {
            StopReplay("The replay cannot open the game again where the battle did.");
            return;
        }
        AfterLoad();
        if (std::string why; !TakeUpHardMemory(e.context.hard, &why)) {
            StopReplay(StrFormat("The replay cannot give the Hard opponent its memory where the game was opened "
                                 "again at %s: %s.",
                                 WhenText(m_clock.GetTime()), why));
            return;
        }
        m_loggedOptions = m_options;
        break;
    }
    case OrderKind::fireAnswer:
    case OrderKind::victoryChoice:
    case OrderKind::hardAfresh: break;
    }
    // The log of the replayed battle is the recorded one up to here, so that Take
    // Command carries on from it.
    m_log.entries.push_back(e);
    // The mark belongs to the order named by the entry, not to the entry itself, just as Undo and
    // Redo leave it.
    if (e.kind == OrderKind::undo || e.kind == OrderKind::redo)
        m_log.entries[static_cast<std::size_t>(e.value)].undone = e.kind == OrderKind::undo;
}

const OrderEntry* CBrellhavenDoc::TakeReplayAnswer(OrderKind kind, int brigade)
{
    const std::vector<OrderEntry>& entries = m_source.entries;
    if (!m_replayFault.empty() || m_replayDone)
        return nullptr;
    // The next entry has to fit in kind and tick, and for these two kinds also in brigade or side.
    // On a mismatch the cursor stays where it is and nothing is logged.
    if (m_cursor >= entries.size() || entries[m_cursor].kind != kind || entries[m_cursor].tick != m_ticks ||
        (kind == OrderKind::fireAnswer &&
         (entries[m_cursor].brigades.empty() || entries[m_cursor].brigades.front().index != brigade)) ||
        (kind == OrderKind::hardAfresh && entries[m_cursor].value != brigade)) {
        StopReplay(StrFormat("The replay has left the battle it recorded: at %s the battle asks for a %s "
                             "that the replay does not hold.",
                             WhenText(m_clock.GetTime()), OrderKindName(kind)));
        return nullptr;
    }
    // The pointer leads into m_source, not m_log, so later additions to the log do not disturb it.
    // It holds until m_source is replaced.
    const OrderEntry& e = entries[m_cursor++];
    m_log.entries.push_back(e);
    return &e;
}

void CBrellhavenDoc::OnHardAfresh(int side)
{
    // A replay's battle starts its Hard commanders where the recorded one did.
    if (m_replaying) {
        // The result is not needed: a fitting entry carries nothing further to apply, and a
        // missing one has already stopped the replay.
        TakeReplayAnswer(OrderKind::hardAfresh, side);
        return;
    }
    OrderEntry e;
    e.kind = OrderKind::hardAfresh;
    e.value = side;
    RecordOrder(std::move(e));
}

void CBrellhavenDoc::StopReplay(std::string fault)
{
    // A non-empty text is itself the sign that the replay broke off, and OnTickStarting then
    // refuses further ticks. m_replaying stays true, so the player can still take command from
    // this point.
    m_replayFault = std::move(fault);
    m_clock.SetState(CLOCK_STOPPED);
}

void CBrellhavenDoc::FinishReplay()
{
    m_replayDone = true;
    // The clock as the player left it when saving; no further tick runs a step.
    m_clock.SetState(m_source.endRunState);
    // The battle is stored as a save would store it and its hash compared with the recorded one. A
    // failure while storing counts as not having reached the saved game.
    try {
        m_replayMatches = GameHash(StoreGame()) == m_source.endHash;
    } catch (const std::exception&) {
        m_replayMatches = false;
    }
}

void CBrellhavenDoc::TakeCommand()
{
    if (!m_replaying)
        return;
    // Options the player switched while watching are his.
    AdoptPlayerOptions(m_loggedOptions, m_options);
    // From here RecordOrder and NoteOptions write to the log again, behind the entries already
    // replayed. The floor set below keeps Undo away from those. m_player is kept, since the
    // replay's settings stay in force until another game is opened.
    m_replaying = false;
    m_replayDone = false;
    m_replayFault.clear();
    m_source = ReplayRecord{};
    m_cursor = 0;
    m_undoFloor = m_log.entries.size();
    m_redo.clear();
    m_loggedOptions = m_options;
}

// ---- The player's settings and a replayed battle's

void CBrellhavenDoc::AdoptPlayerOptions(const PlayOptions& before, const PlayOptions& after)
{
    // Without m_player the battle's options are the player's already, and there is nothing to keep
    // apart.
    if (m_player)
        AdoptChanges(m_player->options, before, after);
}

void CBrellhavenDoc::TakePlayerSettings()
{
    if (!m_player)
        return;
    AdoptPlayerOptions(m_loggedOptions, m_options);
    AppSettings ignored;
    // The parameters are read from the settings store because PlayerSettings does not hold them.
    LoadSettings(host::Settings(), ignored, m_params);
    SetPlayOptions(m_player->options);
    // Going back to the player's options is not an order, so the base line moves along and
    // NoteOptions finds nothing to log.
    m_loggedOptions = m_options;
    m_computerBoth = m_player->computerBoth;
    ApplySpeed(m_player->speed);
    // Cleared last, because the steps above still read from it.
    m_player.reset();
}

BattleParams CBrellhavenDoc::PlayerParams() const
{
    if (!m_player)
        return m_params;
    AppSettings ignored;
    BattleParams params;
    LoadSettings(host::Settings(), ignored, params);
    return params;
}

PlayOptions CBrellhavenDoc::PlayerOptions() const
{
    if (!m_player)
        return m_options;
    // With what the player switched since the options were last noted.
    PlayOptions options = m_player->options;
    // Works on a copy, so asking changes nothing. If the player had side 0, the replay set 1 and
    // he has since switched to 2, the result has side 2; options he left alone come from m_player.
    AdoptChanges(options, m_loggedOptions, m_options);
    return options;
}

std::int32_t CBrellhavenDoc::PlayerSpeed() const
{
    return m_player ? m_player->speed : m_clock.GetChosenSpeed();
}
