#pragma once

#include "core/units/battle_events.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CBattle;

namespace host {
class IMapWindow;
}

// The course of a battle as the after-action report tells it: every ten battle minutes
// a sample of each side and of each zone's losses, and what happened in between, each
// with its battle time and the record's tick count. Saved beside a game as
// "<name>.brvrec" (docs/battle_record.md describes the file).

// One side at one moment. Troops and casualties are the side statistics' figures.
struct RecordSideSample
{
    std::uint32_t troops = 0;
    std::uint32_t dead = 0;
    std::uint32_t wounded = 0;
    std::uint32_t missing = 0;
    std::uint32_t activeBrigades = 0;
    std::uint32_t firing = 0;
    std::uint32_t retreats = 0;
    std::uint32_t highGround = 0;
    // Brigades of the side standing in the objective area.
    std::uint32_t objective = 0;

    std::uint32_t Casualties() const { return dead + wounded + missing; }
    friend bool operator==(const RecordSideSample&, const RecordSideSample&) = default;
};
inline constexpr int kRecordSideFields = 9;

struct RecordSample
{
    std::uint32_t tick = 0;
    std::int32_t time = 0;
    std::array<RecordSideSample, 2> sides;
    // Men lost so far in each zone of the record's zone list, per side.
    std::vector<std::array<std::uint32_t, 2>> zoneLosses;
    friend bool operator==(const RecordSample&, const RecordSample&) = default;
};

enum class RecordEventKind : std::uint8_t {
    Arrival,           // a: brigade, b: side
    Retreat,           // a: brigade, b: side
    Elimination,       // a: brigade, b: side
    ObjectiveEntered,  // a: brigade, b: side
    ObjectiveLeft,     // a: brigade, b: side
    Nightfall,         // a: day of the month
    Decision,          // a: winner, b: basis
};
inline constexpr int kRecordEventKinds = 7;
// The word a kind has in files and reports ("arrival", "objective-entered", ...).
std::string_view RecordEventWord(RecordEventKind kind);
std::optional<RecordEventKind> RecordEventFromWord(std::string_view word);

struct RecordEvent
{
    std::uint32_t tick = 0;
    std::int32_t time = 0;
    RecordEventKind kind = RecordEventKind::Arrival;
    std::int32_t a = -1;
    std::int32_t b = -1;
    friend bool operator==(const RecordEvent&, const RecordEvent&) = default;
};

struct RecordZone
{
    std::uint32_t number = 0;
    std::string name;
    friend bool operator==(const RecordZone&, const RecordZone&) = default;
};

// The order of battle as it stood when the record was last brought up to date, so that
// a record read on its own can tell the losses of every corps and division.
struct RecordCorps
{
    std::uint32_t side = 0;
    std::string name;
    friend bool operator==(const RecordCorps&, const RecordCorps&) = default;
};
struct RecordDivision
{
    std::uint32_t corps = 0;
    std::string name;
    friend bool operator==(const RecordDivision&, const RecordDivision&) = default;
};
struct RecordBrigade
{
    std::uint32_t side = 0;
    std::uint32_t corps = 0;
    std::uint32_t division = 0;
    std::uint32_t arm = 0;
    std::uint32_t initialStrength = 0;
    std::uint32_t strength = 0;
    std::uint32_t dead = 0;
    std::uint32_t wounded = 0;
    std::uint32_t missing = 0;
    // 0 not yet arrived, 1 on the field, 2 eliminated, 3 off the field after arriving.
    std::uint32_t state = 0;
    std::string name;
    friend bool operator==(const RecordBrigade&, const RecordBrigade&) = default;
};
enum RecordBrigadeState : std::uint32_t { kBrigadePending = 0, kBrigadeOnField = 1, kBrigadeEliminated = 2, kBrigadeGone = 3 };

// The casualties a cell has seen, per side (cells without any are left out).
struct RecordCell
{
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::array<std::uint32_t, 2> losses{};
    friend bool operator==(const RecordCell&, const RecordCell&) = default;
};

// One line of the field notes as the player last saw it. Pieces are brigade indexes
// (-1 for none); texts keep their tabs and line breaks.
struct RecordNote
{
    std::int32_t time = 0;      // the battle time of its first report
    std::int32_t lastTime = 0;  // and of its latest
    std::uint32_t repeats = 1;
    std::uint32_t category = 1;
    std::int32_t number = 0;
    std::uint32_t layout = 0;
    std::uint32_t colour = 0;   // 0xRRGGBB
    std::int32_t unit = -1;
    std::uint32_t kind = 0;
    std::uint32_t icon = 0;
    bool alert = false;
    std::vector<std::uint32_t> group;
    std::string sound;
    std::string text;           // as first posted, without the count of repeats
    friend bool operator==(const RecordNote&, const RecordNote&) = default;
};

class CFieldNotesList;

class CBattleRecord final
{
public:
    static constexpr std::int32_t kSampleInterval = 600;

    // Begins afresh for the game as it stands: the zone list, the first sample at the
    // current time and tick 0.
    void Start(const CBattle& doc);
    // Goes on after a game and its record were loaded together.
    void Resume(const CBattle& doc);
    // Nothing recorded (a failed load).
    void Clear();
    bool IsStarted() const { return m_started; }

    // The clock's running ticks: BeginTick once the time has advanced, EndTick when the
    // tick's work is done. committed: the tick committed the brigades' positions.
    void BeginTick(const CBattle& doc);
    void EndTick(const CBattle& doc, bool committed);

    // Brings the order of battle and the cells' casualties up to the game's state.
    void CaptureState(const CBattle& doc);

    // What happened in the battle, as it happens.
    void OnArrival(const CBattle& battle, const CBrigade& brigade);
    void OnRetreat(const CBattle& battle, const CUnit& unit);
    void OnEliminated(const CBattle& battle, const CUnit& unit);
    void OnCasualties(const CWarCell& cell, int side, const CasualtyRecord& record);
    void OnNight(const CBattle& battle, int dayOfMonth);
    void OnDecision(const CBattle& battle, int winner, int basis);

    // The record as the text of a record file.
    std::string Store() const;
    // Reads a record file's text; on failure the reason and nothing else.
    struct ReadResult;
    static ReadResult Read(std::string_view text, bool checkSum = true);

    std::uint32_t GetTicks() const { return m_ticks; }
    std::int32_t GetStartTime() const { return m_startTime; }
    // The battle time the record was last brought up to date (saved) at.
    std::int32_t GetStateTime() const { return m_stateTime; }
    const std::vector<RecordZone>& Zones() const { return m_zones; }
    const std::vector<RecordSample>& Samples() const { return m_samples; }
    const std::vector<RecordEvent>& Events() const { return m_events; }
    const std::vector<RecordCorps>& Corps() const { return m_corps; }
    const std::vector<RecordDivision>& Divisions() const { return m_divisions; }
    const std::vector<RecordBrigade>& Brigades() const { return m_brigades; }
    const std::vector<RecordCell>& Cells() const { return m_cells; }
    // The field notes when the record was last brought up to date (none in a record of
    // version 2 or older).
    const std::vector<RecordNote>& Notes() const { return m_notes; }
    // Puts the notes back into the battle's field notes: brigades the battle does not hold
    // are left out of them.
    void RestoreNotes(const CBattle& battle, CFieldNotesList& notes, host::IMapWindow* view) const;
    // The game file the record was saved with, as GameHash of its bytes (order_log.h); empty
    // for a record not saved beside a game, or one of a version that did not say.
    std::optional<std::uint64_t> GetGameHash() const { return m_gameHash; }
    void SetGameHash(std::optional<std::uint64_t> hash) { m_gameHash = hash; }

    // A sample of the game as it stands, the zones' losses summed from the cells (for tests;
    // the record itself keeps the zones' tallies as the men fall).
    static RecordSample SampleOf(const CBattle& doc, const std::vector<RecordZone>& zones, std::uint32_t tick);

    friend bool operator==(const CBattleRecord& a, const CBattleRecord& b)
    {
        return a.m_started == b.m_started && a.m_ticks == b.m_ticks && a.m_startTime == b.m_startTime &&
               a.m_stateTime == b.m_stateTime && a.m_zones == b.m_zones && a.m_samples == b.m_samples &&
               a.m_events == b.m_events && a.m_corps == b.m_corps && a.m_divisions == b.m_divisions &&
               a.m_brigades == b.m_brigades && a.m_cells == b.m_cells && a.m_notes == b.m_notes &&
               a.m_gameHash == b.m_gameHash;
    }

private:
    friend class CBattleRecordReader;

    void Event(const CBattle& battle, RecordEventKind kind, std::int32_t a, std::int32_t b);
    void BrigadeEvent(const CBattle& battle, RecordEventKind kind, const CUnit& unit);
    void TakeSample(const CBattle& doc);
    void CaptureNotes(const CBattle& doc);
    void LookAtObjective(const CBattle& doc, bool report);
    // The zones' tallies from the cells as they stand (at the start and after a load).
    void CountZoneLosses(const CBattle& doc);
    static RecordSample SideSample(const CBattle& doc, std::uint32_t tick);

    bool m_started = false;
    std::uint32_t m_ticks = 0;
    std::int32_t m_startTime = 0;
    std::int32_t m_stateTime = 0;
    std::int32_t m_nextSample = 0;
    std::vector<RecordZone> m_zones;
    std::vector<RecordSample> m_samples;
    std::vector<RecordEvent> m_events;
    std::vector<RecordCorps> m_corps;
    std::vector<RecordDivision> m_divisions;
    std::vector<RecordBrigade> m_brigades;
    std::vector<RecordCell> m_cells;
    std::vector<RecordNote> m_notes;
    std::optional<std::uint64_t> m_gameHash;
    // Which brigades stood in the objective area at the last commit (not stored: it
    // follows from the positions a loaded game holds).
    std::vector<std::uint8_t> m_inObjective;
    // Losses so far per zone of m_zones and side, and where each zone number stands there
    // (neither is stored: they follow from the cells a loaded game holds).
    std::vector<std::array<std::uint32_t, 2>> m_zoneTally;
    std::vector<int> m_zoneIndex;
};

struct CBattleRecord::ReadResult
{
    std::optional<CBattleRecord> record;
    std::string error;
};

// "<name>.brvrec" beside "<name>.brv" (a game path without that ending keeps its whole name).
std::string RecordPathFor(const std::string& gamePath);

// Record files are never larger than this.
inline constexpr std::size_t kMaxRecordFileSize = 8u << 20;
// Of it, the field notes take at most this much text, counting each line's fields as
// kNoteLineBytes; the oldest notes beyond it are not kept.
inline constexpr std::size_t kNotesBudget = 2u << 20;
inline constexpr std::size_t kNoteLineBytes = 96;
