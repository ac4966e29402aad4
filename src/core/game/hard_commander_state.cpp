// The Hard commander's memory as bytes: what a saved game's replay keeps of it, so that a game
// opened again plays on as it would have without the save.

#include "core/game/hard_commander.h"

#include "core/archive/archive.h"
#include "core/archive/class_registry.h"
#include "core/board/board_geometry.h"
#include "core/toolkit/calendar.h"

#include <algorithm>

namespace {

// The layout of the bytes; it changes only with kHardVersion.
constexpr std::uint8_t kLayout = 2;
// Brigades and divisions of any battle the game can hold.
constexpr std::size_t kMaxBrigades = 1024;
constexpr std::size_t kMaxDivisions = 256;
// The bytes StoreState writes for one brigade: four points of 8, three 32-bit numbers and one
// flag, 45 in all. In memory the struct is padded to 48, so its sizeof would demand more bytes
// than were written.
constexpr std::size_t kBrigadeBytes = 8 * 4 + 4 * 3 + 1;
constexpr std::size_t kDivisionBytes = 1 + 1 + 8;

// Carries the reason from wherever a check fails up to ReadState, which catches it and turns it
// into a false return. It is kept apart from the archive's own CArchiveException.
struct Refusal
{
    std::string why;
};

[[noreturn]] void Refuse(std::string why)
{
    throw Refusal{std::move(why)};
}

// Takes only 0 and 1, the two values StoreState writes, so a damaged byte such as 2 is refused
// instead of passing for true.
bool ReadFlag(CArchive& ar)
{
    const std::uint8_t v = ar.ReadU8();
    if (v > 1)
        Refuse("a yes-or-no field holds " + std::to_string(v));
    return v != 0;
}

// Nowhere, or a point of the map: every point the commander keeps is marched to or measured from.
Point ReadPlace(CArchive& ar, const char* what)
{
    const Point p = ar.ReadPoint();
    if (p != kNoPoint && !IsOnMap(p))
        Refuse(std::string(what) + " lies off the map");
    return p;
}

}  // namespace

// The order of the writes is the format: no field is named or tagged, so ReadState must read the
// same fields with the same widths in the same order. A plan still in the making (m_planning) is
// not written, only m_pendingPlan, so SettlePlanning has to come first if its result is to be
// kept.
std::vector<std::uint8_t> CHardCommander::StoreState() const
{
    // A member added to the memory belongs here and in ReadState too.
    static_assert(sizeof(BrigadeMemory) == 48 && sizeof(DivisionMemory) == 12);
    CArchive ar;
    ar.WriteU8(kLayout);
    ar.WriteU8(static_cast<std::uint8_t>(m_side));
    ar.WriteU32(m_cycles);
    ar.WriteU8(m_preserving ? 1 : 0);
    ar.WriteI32(m_plan);
    ar.WriteI32(m_pendingPlan);
    ar.WriteI32(m_nextPlanning);
    ar.WriteI32(m_nextSample);
    ar.WriteI32(m_lastPlanning);
    ar.WriteI32(m_inAreaAtPlanning);
    ar.WriteU32(m_stream.State());
    ar.WriteU8(m_streamStarted ? 1 : 0);
    ar.WriteCount(m_brigades.size());
    for (const BrigadeMemory& m : m_brigades) {
        ar.WritePoint(m.post);
        ar.WriteI32(m.target);
        ar.WritePoint(m.returnTo);
        ar.WritePoint(m.goingTo);
        ar.WritePoint(m.rally);
        ar.WriteI32(m.since);
        ar.WriteI32(m.struck);
        ar.WriteU8(m.dug ? 1 : 0);
    }
    ar.WriteCount(m_divisions.size());
    for (const DivisionMemory& d : m_divisions) {
        ar.WriteU8(static_cast<std::uint8_t>(d.task));
        ar.WriteU8(d.troubled ? 1 : 0);
        ar.WritePoint(d.aim);
    }
    return ar.TakeBytes();
}

// Everything is read into a fresh commander and moved over this one only after the last check, so
// a refusal halfway through leaves the present memory untouched.
bool CHardCommander::ReadState(std::span<const std::uint8_t> bytes, std::size_t brigades, std::size_t divisions,
                               std::string* why)
{
    static const CClassRegistry noClasses;
    CHardCommander read(m_side);
    // The switch is not in the bytes, so it is carried over here; otherwise the final move would
    // put it back to its default, on.
    read.m_lookAhead = m_lookAhead;
    try {
        if (bytes.size() > kMaxStateBytes)
            Refuse("it is longer than any");
        brigades = std::min(brigades, kMaxBrigades);
        divisions = std::min(divisions, kMaxDivisions);
        CArchive ar(bytes, noClasses);
        if (const std::uint8_t layout = ar.ReadU8(); layout != kLayout)
            Refuse("it is laid out in another way (" + std::to_string(layout) + ")");
        if (const std::uint8_t side = ar.ReadU8(); side != m_side)
            Refuse("it is the other side's");
        read.m_cycles = ar.ReadU32();
        read.m_preserving = ReadFlag(ar);
        read.m_plan = ar.ReadI32();
        read.m_pendingPlan = ar.ReadI32();
        // The current plan must be 0 to 2, while the pending one may also be -1, for none.
        if (read.m_plan < 0 || read.m_plan >= kPlanCount || read.m_pendingPlan < -1 ||
            read.m_pendingPlan >= kPlanCount)
            Refuse("it names a plan the army does not have");
        read.m_nextPlanning = ar.ReadI32();
        read.m_nextSample = ar.ReadI32();
        read.m_lastPlanning = ar.ReadI32();
        if (read.m_lastPlanning != 0 && !InBattleCalendar(read.m_lastPlanning))
            Refuse("its last planning moment lies outside the battle");
        read.m_inAreaAtPlanning = ar.ReadI32();
        // This is a count, so it may equal the number of brigades; the indices below may not. With
        // 40 brigades, 40 passes here, but a target of 40 is refused since the last brigade is 39.
        if (read.m_inAreaAtPlanning < 0 || static_cast<std::size_t>(read.m_inAreaAtPlanning) > brigades)
            Refuse("it counted more brigades in the objective area than the battle has");
        read.m_stream.Reset(ar.ReadU32());
        read.m_streamStarted = ReadFlag(ar);

        const std::size_t nBrigades = ar.ReadCount();
        if (nBrigades > brigades)
            Refuse("it remembers more brigades than the battle has");
        // Asked before the resize, so that a damaged count is measured against the bytes left
        // before memory is set aside for it: 100 brigades need 4500 bytes.
        ar.RequireRemaining(nBrigades, kBrigadeBytes);
        read.m_brigades.resize(nBrigades);
        for (BrigadeMemory& m : read.m_brigades) {
            m.post = ReadPlace(ar, "a brigade's post");
            m.target = ar.ReadI32();
            // The sign is tested before the cast, because a negative index would turn into a huge
            // unsigned one.
            if (m.target < -1 || (m.target >= 0 && static_cast<std::size_t>(m.target) >= brigades))
                Refuse("a brigade strikes at a brigade the battle does not have");
            m.returnTo = ReadPlace(ar, "the place a brigade returns to");
            m.goingTo = ReadPlace(ar, "the end of a brigade's march");
            m.rally = ReadPlace(ar, "a brigade's rallying place");
            // A moment of the battle, or none yet: the commander reckons from it.
            m.since = ar.ReadI32();
            if (m.since != 0 && !InBattleCalendar(m.since))
                Refuse("a brigade's strike began outside the battle");
            m.struck = ar.ReadI32();
            if (m.struck < -1 || (m.struck >= 0 && static_cast<std::size_t>(m.struck) >= brigades))
                Refuse("a brigade remembers striking a brigade the battle does not have");
            m.dug = ReadFlag(ar);
        }

        const std::size_t nDivisions = ar.ReadCount();
        if (nDivisions > divisions)
            Refuse("it remembers more divisions than the battle has");
        ar.RequireRemaining(nDivisions, kDivisionBytes);
        read.m_divisions.resize(nDivisions);
        for (DivisionMemory& d : read.m_divisions) {
            const std::uint8_t task = ar.ReadU8();
            // Task::rally is the last task, so a task added after it must move this bound too. The
            // check comes before the cast so that no unnamed value gets into the enum.
            if (task > static_cast<std::uint8_t>(Task::rally))
                Refuse("a division has a task the army does not give (" + std::to_string(task) + ")");
            d.task = static_cast<Task>(task);
            d.troubled = ReadFlag(ar);
            d.aim = ReadPlace(ar, "a division's aim");
        }
        // The bytes must hold exactly one memory; anything left over means that the counts or the
        // layout do not match.
        if (ar.GetRemaining() != 0)
            Refuse(std::to_string(ar.GetRemaining()) + " bytes follow its end");
    } catch (const Refusal& r) {
        if (why)
            *why = r.why;
        return false;
    } catch (const CArchiveException& e) {
        if (why)
            *why = std::string("it ends early or is damaged (") + e.what() + ")";
        return false;
    }
    *this = std::move(read);
    return true;
}
