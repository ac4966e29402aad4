/*
 * Keeps a record of a battle as it runs: samples of both sides at clock intervals, events, losses
 * by zone, and a copy of the brigades, cells and field notes. Start opens a record and Resume
 * takes up one already begun; after that BeginTick and EndTick enclose each tick, while the On
 * methods add events and losses between them. The tick count in m_ticks stamps samples and events
 * alike, so the two can be lined up. Zone losses are counted in full once and then added to as
 * they fall, so a sample only copies the tally. RestoreNotes works the other way, turning recorded
 * notes back into the battle's.
 */
#include "core/game/battle_record.h"

#include "core/game/battle.h"
#include "core/game/settings.h"
#include "core/sim/assessment_rules.h"
#include "core/toolkit/calendar.h"
#include "core/units/field_notes.h"
#include "core/units/unit_codes.h"

#include <algorithm>
#include <limits>

namespace {

// The words stand in the order of RecordEventKind: one function indexes this table by the kind and
// the other casts the index back. A new kind needs its word at the same place.
constexpr std::string_view kEventWords[kRecordEventKinds] = {
    "arrival", "retreat", "elimination", "objective-entered", "objective-left", "nightfall", "decision",
};

// The first sample time after t: the next whole ten minutes of the clock. The clock keeps to
// the battle's calendar; worked out in 64 bits all the same, and the last ten minutes of 32 bits
// have no sample after them.
std::int32_t NextSampleAfter(std::int32_t t)
{
    const std::int64_t i = CBattleRecord::kSampleInterval;
    // Division in C++ rounds towards zero, so times below zero are rounded down by hand. If the
    // interval were 600, 1250 would give 1200 and a next sample at 1800, 1200 itself would also
    // give 1800, and -50 would give -600 and a next sample at 0.
    const std::int64_t floor = t >= 0 ? t / i * i : -((-static_cast<std::int64_t>(t) + i - 1) / i) * i;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(floor + i, std::numeric_limits<std::int32_t>::max()));
}

// Calls f(cell, union losses, confederate losses) for every cell that has seen any.
template <class F>
void ForEachCellLoss(const CWarGameBoard& board, F&& f)
{
    board.ForEachWarCell([&](const CWarCell& cell) {
        const CasualtyRecord u = cell.GetCasualties(0);
        const CasualtyRecord k = cell.GetCasualties(1);
        // The first count is widened to 32 bits before adding, so the sum is not held to the width
        // of the record's fields.
        const std::uint32_t lu = std::uint32_t{u.m_dead} + u.m_wounded + u.m_missing;
        const std::uint32_t lk = std::uint32_t{k.m_dead} + k.m_wounded + k.m_missing;
        if (lu != 0 || lk != 0) {
            f(cell, lu, lk);
        }
    });
}

}  // namespace

// A value beyond the table gives "?", which RecordEventFromWord does not know, so it cannot be
// read back as a kind.
std::string_view RecordEventWord(RecordEventKind kind)
{
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(kEventWords) ? kEventWords[i] : std::string_view("?");
}

// The word must match exactly, capitals included; anything else gives nothing and the caller
// decides.
std::optional<RecordEventKind> RecordEventFromWord(std::string_view word)
{
    for (std::size_t i = 0; i < std::size(kEventWords); ++i) {
        if (kEventWords[i] == word) {
            return static_cast<RecordEventKind>(i);
        }
    }
    return std::nullopt;
}

// "Field.BRV" becomes "Field.brvrec", while "field.sav" keeps its ending and becomes
// "field.sav.brvrec".
std::string RecordPathFor(const std::string& gamePath)
{
    std::string base = gamePath;
    // A shorter name has no such ending, and size() - 4 would wrap round to a huge number.
    if (base.size() >= 4) {
        std::string ending = base.substr(base.size() - 4);
        // Only the copy of the ending is put in lower case, so the rest of the path keeps its
        // spelling. Letters outside A to Z are left alone.
        std::transform(ending.begin(), ending.end(), ending.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        if (ending == ".brv") {
            base.resize(base.size() - 4);
        }
    }
    return base + ".brvrec";
}

void CBattleRecord::Clear()
{
    *this = CBattleRecord{};
}

// The order matters: the zones must be listed before CountZoneLosses builds its table from them,
// and the tally must be there before TakeSample copies it.
void CBattleRecord::Start(const CBattle& doc)
{
    Clear();
    m_started = true;
    m_startTime = m_stateTime = doc.GetClock().GetTime();
    for (std::size_t i = 0; i < doc.GetBoard().GetZoneCount(); ++i) {
        const CZone* zone = doc.GetBoard().GetZones()[i];
        m_zones.push_back({zone->GetNumber(), zone->GetName()});
    }
    CaptureState(doc);
    CountZoneLosses(doc);
    // Notes who already stands in the objective without reporting it, so these brigades give no
    // "entered" event.
    LookAtObjective(doc, false);
    TakeSample(doc);
}

// Keeps the samples, events and tick count, and works out again only what follows from the battle:
// the zone table and tally, the objective flags and the next sample time. It takes no sample
// itself.
void CBattleRecord::Resume(const CBattle& doc)
{
    m_started = true;
    // Old flags are dropped and set afresh without a report, so resuming adds no objective events.
    m_inObjective.clear();
    CountZoneLosses(doc);
    LookAtObjective(doc, false);
    m_nextSample = NextSampleAfter(doc.GetClock().GetTime());
}

void CBattleRecord::BeginTick(const CBattle& doc)
{
    // A record nobody has started begins here, before the count goes up, so its opening sample
    // comes before the first tick.
    if (!m_started) {
        Start(doc);
    }
    ++m_ticks;
}

void CBattleRecord::EndTick(const CBattle& doc, bool committed)
{
    // Without a commit the objective flags stay as they were, and a move is noticed at the next
    // committed tick.
    if (committed) {
        LookAtObjective(doc, true);
    }
    // Nothing moves or fights in the night's fast-forward: the samples pause until morning.
    if (!doc.GetClock().IsNight() && doc.GetClock().GetTime() >= m_nextSample) {
        // Taken at the first tick on or after the due time. If the clock leaps over several
        // intervals there is still one sample, and the next is reckoned from the present time.
        TakeSample(doc);
    }
}

// Fills in the two sides only; zoneLosses is left for the caller, from a full count in SampleOf or
// from the running tally in TakeSample.
RecordSample CBattleRecord::SideSample(const CBattle& doc, std::uint32_t tick)
{
    RecordSample s;
    s.tick = tick;
    s.time = doc.GetClock().GetTime();
    for (int side = 0; side < 2; ++side) {
        SideStats stats;
        doc.GetBattleMgr().GetSideStats(doc.GetBrigades(), doc.GetBoard(), side, stats);
        RecordSideSample& out = s.sides[side];
        out.troops = stats.m_troops;
        out.dead = stats.m_dead;
        out.wounded = stats.m_wounded;
        out.missing = stats.m_missing;
        out.activeBrigades = stats.m_activeBrigades;
        out.retreats = stats.m_retreats;
        out.highGround = stats.m_onHighGround;
    }
    const CBrigadeList& brigades = doc.GetBrigades();
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        // Brigades off the field add nothing to the firing and objective counts.
        if (!b.IsOnBoard()) {
            continue;
        }
        RecordSideSample& out = s.sides[b.GetSide() == SIDE_UNION ? 0 : 1];
        if (b.GetFiring()) {
            ++out.firing;
        }
        if (StandsInObjective(b)) {
            ++out.objective;
        }
    }
    return s;
}

// Counts the zone losses from the board's cells, needing no running record, only a list of zones.
// That visits every cell the board offers, which is why TakeSample uses the tally instead.
RecordSample CBattleRecord::SampleOf(const CBattle& doc, const std::vector<RecordZone>& zones,
                                     std::uint32_t tick)
{
    RecordSample s = SideSample(doc, tick);
    // One pair of losses for each zone, in the order of the list, so a zone with no losses still
    // has its place.
    s.zoneLosses.assign(zones.size(), {0, 0});
    ForEachCellLoss(doc.GetBoard(), [&](const CWarCell& cell, std::uint32_t lu, std::uint32_t lk) {
        const auto number = static_cast<std::uint32_t>(cell.GetZone());
        // A cell whose zone is not in the list is left out of the sums.
        for (std::size_t z = 0; z < zones.size(); ++z) {
            if (zones[z].number == number) {
                s.zoneLosses[z][0] += lu;
                s.zoneLosses[z][1] += lk;
                break;
            }
        }
    });
    return s;
}

// Builds the table from zone number to place in m_zones that OnCasualties looks up, then sets the
// tally from the board. It has to run again whenever m_zones is replaced.
void CBattleRecord::CountZoneLosses(const CBattle& doc)
{
    m_zoneIndex.clear();
    for (std::size_t z = 0; z < m_zones.size(); ++z) {
        const std::uint32_t number = m_zones[z].number;
        // Zone numbers are small (1..count); anything else is left out of the tallies.
        if (number < 4096) {
            // Grows the table as needed, with -1 for numbers no zone has: zones numbered 3 and 1,
            // in that order, give -1, 1, -1, 0.
            if (m_zoneIndex.size() <= number) {
                m_zoneIndex.resize(number + 1, -1);
            }
            m_zoneIndex[number] = static_cast<int>(z);
        }
    }
    // The full count takes in losses that fell before the record began; OnCasualties adds to it
    // from here on.
    m_zoneTally = SampleOf(doc, m_zones, m_ticks).zoneLosses;
}

// The record must hold the new losses alone, not the cell's total, since it is added to the tally.
// Until the first count the table is empty and the call does nothing; the board's own figures are
// read when the record starts.
void CBattleRecord::OnCasualties(const CWarCell& cell, int side, const CasualtyRecord& record)
{
    const auto number = static_cast<std::size_t>(cell.GetZone());
    if (number < m_zoneIndex.size() && m_zoneIndex[number] >= 0) {
        m_zoneTally[static_cast<std::size_t>(m_zoneIndex[number])][side == SIDE_UNION ? 0 : 1] +=
            std::uint32_t{record.m_dead} + record.m_wounded + record.m_missing;
    }
}

// Also sets the time of the next sample, so an extra sample, such as the one at nightfall, does
// not upset the ten-minute rhythm.
void CBattleRecord::TakeSample(const CBattle& doc)
{
    m_samples.push_back(SideSample(doc, m_ticks));
    m_samples.back().zoneLosses = m_zoneTally;
    m_nextSample = NextSampleAfter(doc.GetClock().GetTime());
}

void CBattleRecord::LookAtObjective(const CBattle& doc, bool report)
{
    const CBrigadeList& brigades = doc.GetBrigades();
    // Flags already known are kept, and brigades added since the last look start as outside.
    m_inObjective.resize(brigades.GetSize(), 0);
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const std::uint8_t in = StandsInObjective(*brigades[i]) ? 1 : 0;
        // Events come from a change against the last look, so a brigade that stays in the
        // objective is reported once. The flag is updated even without a report, and that change
        // is not reported later.
        if (in != m_inObjective[i]) {
            m_inObjective[i] = in;
            if (report) {
                Event(doc, in ? RecordEventKind::ObjectiveEntered : RecordEventKind::ObjectiveLeft, static_cast<int>(i),
                      brigades[i]->GetSide());
            }
        }
    }
}

// Replaces the whole copy of the state each time, so it may be called again at any moment; samples
// and events are left alone.
void CBattleRecord::CaptureState(const CBattle& doc)
{
    CaptureNotes(doc);
    m_stateTime = doc.GetClock().GetTime();
    m_corps.clear();
    m_divisions.clear();
    m_brigades.clear();
    m_cells.clear();
    const CBrigadeList& brigades = doc.GetBrigades();
    const CCorpsList& corps = doc.GetCorpsList();
    const CDivisionList& divisions = doc.GetDivisions();
    for (std::size_t i = 0; i < corps.GetSize(); ++i) {
        // The side is 0 for now and is set from the corps's brigades below; a corps without
        // brigades keeps 0.
        m_corps.push_back({0, corps[i]->GetName()});
    }
    for (std::size_t i = 0; i < divisions.GetSize(); ++i) {
        m_divisions.push_back({0, divisions[i]->GetName()});
    }
    // A corps or division belongs to the side and corps of its brigades.
    for (std::size_t i = 0; i < corps.GetSize(); ++i) {
        for (std::uint16_t d : corps[i]->GetDivisions()) {
            // An index outside the list of divisions is passed over, so it cannot write beyond the
            // end.
            if (d < m_divisions.size()) {
                m_divisions[d].corps = static_cast<std::uint32_t>(i);
            }
        }
    }
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        RecordBrigade r;
        r.side = b.GetSide() == SIDE_UNION ? 0 : 1;
        r.corps = b.GetCorpsIndex();
        r.division = b.GetDivisionIndex();
        r.arm = static_cast<std::uint32_t>(b.GetArm());
        r.initialStrength = b.GetInitialStrength();
        r.strength = b.GetStrength();
        r.dead = b.GetDead();
        r.wounded = b.GetWounded();
        r.missing = b.GetMissing();
        // The tests run in this order: a brigade on the field counts as such whatever its
        // strength, a pending one comes next, and only then does a strength of 0 mean eliminated.
        // One that still has men but is neither on the field nor pending is gone.
        r.state = b.IsOnBoard()     ? kBrigadeOnField
                  : b.IsPending()   ? kBrigadePending
                  : b.GetStrength() == 0 ? kBrigadeEliminated
                                         : kBrigadeGone;
        r.name = b.GetName();
        if (r.corps < m_corps.size()) {
            m_corps[r.corps].side = r.side;
        }
        // Every brigade is stored, even one that is gone, so places here match the battle's list
        // and the indices held by notes and events.
        m_brigades.push_back(std::move(r));
    }
    ForEachCellLoss(doc.GetBoard(), [&](const CWarCell& cell, std::uint32_t lu, std::uint32_t lk) {
        m_cells.push_back({cell.GetRow(), cell.GetColumn(), {lu, lk}});
    });
}

// What a and b hold depends on the kind: the brigade's index and side for brigade events, the day
// and -1 for nightfall, the winner and basis for a decision.
void CBattleRecord::Event(const CBattle& battle, RecordEventKind kind, std::int32_t a, std::int32_t b)
{
    // An event can come before the first tick; starting here gives the record its zones and
    // opening sample first.
    if (!m_started) {
        Start(battle);
    }
    m_events.push_back({m_ticks, battle.GetClock().GetTime(), kind, a, b});
}

void CBattleRecord::BrigadeEvent(const CBattle& battle, RecordEventKind kind, const CUnit& unit)
{
    Event(battle, kind, battle.IndexOfBrigade(&unit), unit.GetSide() == SIDE_UNION ? 0 : 1);
}

void CBattleRecord::OnArrival(const CBattle& battle, const CBrigade& brigade)
{
    BrigadeEvent(battle, RecordEventKind::Arrival, brigade);
}

void CBattleRecord::OnRetreat(const CBattle& battle, const CUnit& unit)
{
    BrigadeEvent(battle, RecordEventKind::Retreat, unit);
}

void CBattleRecord::OnEliminated(const CBattle& battle, const CUnit& unit)
{
    BrigadeEvent(battle, RecordEventKind::Elimination, unit);
}

void CBattleRecord::OnNight(const CBattle& battle, int dayOfMonth)
{
    // Goes before the look at the samples: if this event starts the record, Start has already
    // taken a sample at this time and the test below avoids a second.
    Event(battle, RecordEventKind::Nightfall, dayOfMonth, -1);
    // The day's last look: samples pause through the night's fast-forward.
    if (m_samples.empty() || m_samples.back().time != battle.GetClock().GetTime()) {
        TakeSample(battle);
    }
}

void CBattleRecord::OnDecision(const CBattle& battle, int winner, int basis)
{
    Event(battle, RecordEventKind::Decision, winner, basis);
}

// Finds how far back the budget reaches, then copies from there forward, so the kept notes stay in
// their order and the oldest are the ones dropped.
void CBattleRecord::CaptureNotes(const CBattle& doc)
{
    m_notes.clear();
    const CFieldNotesList& notes = doc.GetFieldNotes();
    // The newest notes that fit in kNotesBudget bytes of text, so that the record stays well
    // within the size a reader takes whatever the notes hold.
    std::size_t first = notes.GetNoteCount();
    for (std::size_t bytes = 0; first > 0; --first) {
        // An escaped byte takes up to four on the line, and a line's text at most 3,072.
        bytes += std::min<std::size_t>(notes.GetNote(first - 1).GetFirstText().size() * 4, 3072) + kNoteLineBytes;
        // Stopping here leaves first just after the note that did not fit: with ten notes, if the
        // one at index 6 breaks the budget, first is 7 and notes 7 to 9 are kept.
        if (bytes > kNotesBudget) {
            break;
        }
    }
    m_notes.reserve(notes.GetNoteCount() - first);
    for (std::size_t i = first; i < notes.GetNoteCount(); ++i) {
        const CFieldNote& n = notes.GetNote(i);
        RecordNote r;
        // Every time a record holds is a moment of the battle; a note taken before the list
        // knew the battle's time is kept at the record's.
        const std::int32_t now = doc.GetClock().GetTime();
        r.time = InBattleCalendar(n.GetTime()) ? n.GetTime() : now;
        // Uses the time just settled, so lastTime is never earlier than time, even when that was
        // replaced by the present.
        r.lastTime = InBattleCalendar(n.GetLastTime()) ? std::max(n.GetLastTime(), r.time) : r.time;
        r.repeats = static_cast<std::uint32_t>(n.GetRepeats());
        r.category = static_cast<std::uint32_t>(n.GetCategory());
        r.number = n.GetNumber();
        r.layout = static_cast<std::uint32_t>(n.GetLayout());
        const RgbColour c = n.GetColour();
        // Packs red, green and blue into one number, red highest: 255, 128, 0 becomes 0xFF8000.
        // RestoreNotes unpacks it the same way.
        r.colour = static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
        r.unit = doc.IndexOfBrigade(n.GetUnit());
        // A negative kind or icon would become a huge number in the unsigned field, so it is
        // stored as 0.
        r.kind = static_cast<std::uint32_t>(std::max(n.GetKind(), 0));
        r.icon = static_cast<std::uint32_t>(std::max(n.GetIconId(), 0));
        r.alert = n.IsAlert();
        for (const CPlayingPiece* piece : n.GetGroup()) {
            const int index = doc.IndexOfBrigade(piece);
            // Pieces the battle does not list as brigades are dropped from the group, as they have
            // no index to store.
            if (index >= 0) {
                r.group.push_back(static_cast<std::uint32_t>(index));
            }
        }
        r.sound = n.GetSound();
        r.text = n.GetFirstText();
        m_notes.push_back(std::move(r));
    }
}

// The indices in the notes count on the battle having its brigades in the order they had when the
// notes were captured.
void CBattleRecord::RestoreNotes(const CBattle& battle, CFieldNotesList& notes, host::IMapWindow* view) const
{
    const CBrigadeList& brigades = battle.GetBrigades();
    // Takes 64 bits so that a signed unit index and an unsigned group index both fit. An index
    // outside the list gives null, so a record that does not match the battle loses the link and
    // not the note.
    auto brigade = [&](std::int64_t index) -> CPlayingPiece* {
        return index >= 0 && static_cast<std::size_t>(index) < brigades.GetSize()
                   ? brigades.GetAt(static_cast<std::size_t>(index))
                   : nullptr;
    };
    std::vector<std::unique_ptr<CFieldNote>> restored;
    restored.reserve(m_notes.size());
    for (const RecordNote& r : m_notes) {
        CPlayingPiece* unit = brigade(r.unit);
        const RgbColour colour{static_cast<std::uint8_t>(r.colour >> 16), static_cast<std::uint8_t>(r.colour >> 8),
                               static_cast<std::uint8_t>(r.colour)};
        // The view is passed only when the note has a unit.
        auto note = std::make_unique<CFieldNote>(static_cast<int>(r.category), r.number, r.text,
                                                 static_cast<int>(r.layout), colour, unit, unit ? view : nullptr,
                                                 static_cast<int>(r.icon), r.sound);
        note->SetKind(static_cast<int>(r.kind));
        note->SetAlert(r.alert);
        std::vector<CPlayingPiece*> group;
        for (const std::uint32_t g : r.group) {
            if (CPlayingPiece* piece = brigade(g)) {
                group.push_back(piece);
            }
        }
        note->SetGroup(std::move(group));
        // Repeats are held to 1,000,000 before the cast, so a huge recorded number cannot turn
        // negative as an int.
        note->SetRepeats(r.time, r.lastTime, static_cast<int>(std::min<std::uint32_t>(r.repeats, 1000000)));
        restored.push_back(std::move(note));
    }
    // All the notes are built first and handed over together, so the battle's list is not touched
    // until the last one is ready.
    notes.Restore(std::move(restored));
}
