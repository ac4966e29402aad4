/*
 * Turns the record of a played battle into the bytes of a replay file and back, and moves standing
 * orders between brigades and plain data. StoreReplay writes a heading, the start of the battle,
 * the orders, the end state and a hash of all that; ReadReplay checks the hash first, then reads
 * the fields in the same sequence and refuses values out of range. The Store and Read helpers come
 * in pairs that must name the same fields in the same order, since nothing in the file labels a
 * field. Fields that only the second format has are read behind a version test and keep their
 * defaults for the first. OrdersOf and ApplyOrders work on live units and do not touch the file.
 */
#include "core/game/order_log.h"

#include "core/archive/archive.h"
#include "core/archive/archive_exception.h"
#include "core/archive/class_registry.h"
#include "core/archive/game_file.h"
#include "core/board/board_geometry.h"
#include "core/game/app_options.h"
#include "core/game/hard_commander.h"
#include "core/toolkit/calendar.h"
#include "core/units/art_brigade.h"
#include "core/units/unit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[] = "BRVREPLAY";  // and a version word
// 1: the classic commander only; 2: each side's commander, the Hard commander's version and
// its memory at the start, at each reload and at the end.
constexpr std::uint16_t kVersion = 2;
constexpr std::uint16_t kFirstVersion = 1;
// The 9 letters without the closing zero, plus the 2 bytes of the version word: 11.
constexpr std::size_t kHeadSize = sizeof(kMagic) - 1 + 2;
constexpr std::size_t kChecksumSize = 8;

// Bounds of what a replay can hold, so that a damaged count sizes nothing large.
constexpr std::size_t kMaxEntries = 4'000'000;
constexpr std::size_t kMaxBrigades = 1024;
constexpr std::size_t kMaxWaypoints = 8;
constexpr std::size_t kMaxParams = 256;
// 4 MiB, for a starting game carried inside the replay.
constexpr std::size_t kMaxGameBytes = 4u << 20;

const char* const kDamaged = "The replay file is damaged and cannot be played.";

// Every refusal of content ends here, so the message opens the same way and closes with the
// reason, as in "... cannot be played. (too many waypoints)". It never returns, so callers need no
// else branch after it.
[[noreturn]] void Damaged(const std::string& why)
{
    throw CReplayFileError(std::string(kDamaged) + " (" + why + ")");
}

// The low half goes first. ReadReplay puts the checksum together by hand from its lowest byte up,
// so this order must stay as it is.
void WriteU64(CArchive& ar, std::uint64_t v)
{
    ar.WriteU32(static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
    ar.WriteU32(static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t ReadU64(CArchive& ar)
{
    const std::uint64_t lo = ar.ReadU32();
    const std::uint64_t hi = ar.ReadU32();
    return lo | (hi << 32);
}

// Reads a count and checks it twice before the caller sizes a container by it: against a fixed
// limit, and against the bytes left, taking eachSize as the least one item needs. The text in what
// completes the message "too many ...".
std::size_t ReadBoundedCount(CArchive& ar, std::size_t limit, std::size_t eachSize, const char* what)
{
    const std::size_t n = ar.ReadCount();
    if (n > limit)
        Damaged(std::string("too many ") + what);
    ar.RequireRemaining(n, eachSize);
    return n;
}

// Only 0 and 1 pass; another value is refused as damage, not taken for true.
bool ReadFlag(CArchive& ar)
{
    const std::uint8_t v = ar.ReadU8();
    if (v > 1)
        Damaged("a yes-or-no field holds " + std::to_string(v));
    return v != 0;
}

// --- the fields, both directions through one function each where they are symmetric

void IoOrders(CArchive& ar, StandingOrders& o)
{
    for (Point& p : o.path)
        ar.Io(p);
    ar.Io(o.aim);
    ar.Io(o.inclination);
    ar.Io(o.engagement);
    ar.Io(o.disengagement);
    ar.Io(o.ammunition);
    ar.Io(o.entrenchment);
}

// Eight points of 8 bytes, the 2 bytes of the aim and five single bytes: 71. A brigade is then its
// index, two sets of orders and two points: 2 + 142 + 16 = 160 bytes.
constexpr std::size_t kOrdersSize = 8 * 8 + 2 + 5;
constexpr std::size_t kBrigadeSize = 2 + 2 * kOrdersSize + 16;

void StoreOptions(CArchive& ar, const PlayOptions& o)
{
    ar.WriteU16(o.playType);
    ar.WriteI32(o.side);
    ar.WriteU8(o.historicalNotes ? 1 : 0);
    ar.WriteU8(o.combatZones ? 1 : 0);
    ar.WriteU8(o.opponent);
}

PlayOptions ReadOptions(CArchive& ar, std::uint16_t version)
{
    PlayOptions o;
    o.playType = ar.ReadU16();
    o.side = ar.ReadI32();
    // Side may be 0, 1 or 2, where 2 is also the default of PlayOptions.
    if (o.playType > 1 || o.side < 0 || o.side > 2)
        Damaged("play options out of range");
    o.historicalNotes = ReadFlag(ar);
    o.combatZones = ReadFlag(ar);
    // The first format knew only the classic commander.
    if (version >= 2) {
        o.opponent = ar.ReadU8();
        if (o.opponent > 1)
            Damaged("an opponent of the computer's side that the game does not have");
    }
    return o;
}

// Used for the start, each reload and the end. The memory of both sides is written even when
// empty, as a count of 0, so the layout does not depend on who is in command.
void StoreHard(CArchive& ar, const HardContext& h)
{
    for (const std::uint8_t o : h.opponents)
        ar.WriteU8(o);
    ar.WriteU8(h.lookAhead ? 1 : 0);
    for (std::size_t s = 0; s < 2; ++s) {
        ar.WriteU8(h.inCommand[s] ? 1 : 0);
        ar.WriteCount(h.state[s].size());
        ar.WriteBytes(h.state[s].data(), h.state[s].size());
    }
}

HardContext ReadHard(CArchive& ar)
{
    HardContext h;
    for (std::uint8_t& o : h.opponents) {
        o = ar.ReadU8();
        if (o > 1)
            Damaged("a side's commander that the game does not have");
    }
    h.lookAhead = ReadFlag(ar);
    for (std::size_t s = 0; s < 2; ++s) {
        h.inCommand[s] = ReadFlag(ar);
        const std::size_t n = ReadBoundedCount(ar, CHardCommander::kMaxStateBytes, 1, "bytes of the Hard commander");
        h.state[s].resize(n);
        ar.ReadBytes(h.state[s].data(), n);
        // Its memory is checked against the battle when it is taken up; here, that it is one.
        std::string why;
        CHardCommander check(static_cast<int>(s));
        // The commander built here is thrown away; it only proves that the bytes can be parsed,
        // and the record keeps them raw. An empty memory is not tried, as it stands for a side not
        // in command.
        if (n != 0 && !check.ReadState(h.state[s], SIZE_MAX, SIZE_MAX, &why))
            Damaged("the Hard commander's memory cannot be read: " + why);
        // Flag and memory must agree: in command with 0 bytes is refused, and so is 40 bytes for a
        // side not in command.
        if ((n != 0) != h.inCommand[s])
            Damaged("a Hard commander in command without its memory, or the other way round");
    }
    return h;
}

void StoreContext(CArchive& ar, const BattleContext& c)
{
    ar.WriteU32(c.seed);
    ar.WriteI32(c.speed);
    ar.WriteI32(c.savedSpeed);
    ar.WriteU8(c.night ? 1 : 0);
    ar.WriteU8(c.computerBoth ? 1 : 0);
    StoreOptions(ar, c.options);
    ar.WriteCount(c.params.size());
    for (const auto& [key, value] : c.params) {
        ar.WriteString(key);
        ar.WriteString(value);
    }
    StoreHard(ar, c.hard);
}

BattleContext ReadContext(CArchive& ar, std::uint16_t version)
{
    BattleContext c;
    c.seed = ar.ReadU32();
    c.speed = ar.ReadI32();
    c.savedSpeed = ar.ReadI32();
    if (c.speed < 0 || c.speed > 5 || c.savedSpeed < 0 || c.savedSpeed > 5)
        Damaged("a clock speed out of range");
    c.night = ReadFlag(ar);
    c.computerBoth = ReadFlag(ar);
    c.options = ReadOptions(ar, version);
    // A pair is reckoned at 2 bytes or more, so 200 parameters need at least 400 bytes still to
    // come.
    const std::size_t n = ReadBoundedCount(ar, kMaxParams, 2, "battle parameters");
    c.params.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string key = ar.ReadString();
        std::string value = ar.ReadString();
        c.params.emplace_back(std::move(key), std::move(value));
    }
    // A context of the first format keeps the defaults: both opponents classic and neither side in
    // command.
    if (version >= 2)
        c.hard = ReadHard(ar);
    return c;
}

void StoreEntry(CArchive& ar, const OrderEntry& e)
{
    ar.WriteU32(e.tick);
    ar.WriteU8(static_cast<std::uint8_t>(e.kind));
    ar.WriteU8(e.undone ? 1 : 0);
    ar.WriteI32(e.value);
    ar.WriteI32(e.winner);
    ar.WriteI32(e.basis);
    ar.WriteCount(e.brigades.size());
    // Taken by value because IoOrders wants an object it may change, while the entry here is
    // const.
    for (OrderedBrigade b : e.brigades) {
        ar.WriteU16(b.index);
        IoOrders(ar, b.before);
        IoOrders(ar, b.after);
        ar.WritePoint(b.position);
        ar.WritePoint(b.movePosition);
    }
    ar.WriteCount(e.waypoints.size());
    for (Point p : e.waypoints)
        ar.WritePoint(p);
    StoreOptions(ar, e.options);
    // Only a reload carries a context and a game hash. ReadEntry makes the same test on the kind,
    // which is why the kind is written near the front.
    if (e.kind == OrderKind::reload) {
        StoreContext(ar, e.context);
        WriteU64(ar, e.gameHash);
    }
}

// The index is the entry's own place in the log, needed to judge what an undo or redo may point
// at.
OrderEntry ReadEntry(CArchive& ar, std::size_t index, std::uint16_t version)
{
    OrderEntry e;
    e.tick = ar.ReadU32();
    const std::uint8_t kind = ar.ReadU8();
    // The first format ends at redo (15), so kind 16, hardAfresh, counts as damage there. The
    // range is tested before the cast, so no unknown value enters the enum.
    const std::uint8_t lastKind = version >= 2 ? kLastOrderKind : static_cast<std::uint8_t>(OrderKind::redo);
    if (kind < 1 || kind > lastKind)
        Damaged("an order of unknown kind " + std::to_string(kind));
    e.kind = static_cast<OrderKind>(kind);
    e.undone = ReadFlag(ar);
    e.value = ar.ReadI32();
    e.winner = ar.ReadI32();
    e.basis = ar.ReadI32();
    // Ten brigades, for example, pass only if 1600 bytes remain.
    const std::size_t brigades = ReadBoundedCount(ar, kMaxBrigades, kBrigadeSize, "brigades in one order");
    e.brigades.resize(brigades);
    for (OrderedBrigade& b : e.brigades) {
        b.index = ar.ReadU16();
        IoOrders(ar, b.before);
        IoOrders(ar, b.after);
        b.position = ar.ReadPoint();
        b.movePosition = ar.ReadPoint();
    }
    const std::size_t waypoints = ReadBoundedCount(ar, kMaxWaypoints, 8, "waypoints");
    e.waypoints.resize(waypoints);
    for (Point& p : e.waypoints)
        p = ar.ReadPoint();
    e.options = ReadOptions(ar, version);
    if (e.kind == OrderKind::reload) {
        e.context = ReadContext(ar, version);
        e.gameHash = ReadU64(ar);
    }
    // The value must name an earlier entry: entry 5 may point at 0 to 4, and entry 0 can be
    // neither an undo nor a redo. Code that looks the entry up can rely on this.
    if ((e.kind == OrderKind::undo || e.kind == OrderKind::redo) &&
        (e.value < 0 || static_cast<std::size_t>(e.value) >= index))
        Damaged("an undo of an order that does not come before it");
    if (e.kind == OrderKind::speed && (e.value < 0 || e.value > 5))
        Damaged("a clock speed out of range");
    if (e.kind == OrderKind::hardAfresh && e.value != 0 && e.value != 1)
        Damaged("the Hard commander takes a side the battle does not have");
    return e;
}

}  // namespace

// Each byte is mixed in before the multiplication, which wraps at 64 bits, so the order of the
// bytes matters. Empty input gives the starting value.
std::uint64_t GameHash(std::span<const std::uint8_t> bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string ReplayPathFor(const std::string& gamePath)
{
    const std::size_t slash = gamePath.find_last_of('/');
    const std::size_t dot = gamePath.find_last_of('.');
    std::string stem = gamePath;
    // A dot before the last slash belongs to a folder: "old.brv/battle" has no extension and
    // becomes "old.brv/battle.brvreplay".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string ext = gamePath.substr(dot);
        // The extension is compared in lower case, so "Game.BRV" gives "Game.brvreplay", while
        // "game.sav" keeps its own and gives "game.sav.brvreplay". The unsigned char matters, as
        // tolower is undefined for negative values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == ".brv")
            stem = gamePath.substr(0, dot);
    }
    return stem + ".brvreplay";
}

const char* OrderKindName(OrderKind kind)
{
    switch (kind) {
    case OrderKind::path: return "path";
    case OrderKind::aim: return "aim";
    case OrderKind::engagement: return "engagement";
    case OrderKind::disengagement: return "disengagement";
    case OrderKind::entrench: return "entrench";
    case OrderKind::speed: return "speed";
    case OrderKind::step: return "step";
    case OrderKind::fireAnswer: return "fire answer";
    case OrderKind::victoryChoice: return "victory choice";
    case OrderKind::playMode: return "play mode";
    case OrderKind::options: return "options";
    case OrderKind::setTime: return "set time";
    case OrderKind::reload: return "reload";
    case OrderKind::undo: return "undo";
    case OrderKind::redo: return "redo";
    case OrderKind::hardAfresh: return "Hard commander afresh";
    }
    // Reached only by a value outside the enum.
    return "order";
}

StandingOrders OrdersOf(const CUnit& unit)
{
    StandingOrders o;
    const auto& slots = unit.GetPathSlots();
    // The unit must have no more than eight path slots, the room in StandingOrders.
    std::copy(slots.begin(), slots.end(), o.path.begin());
    o.aim = unit.GetAim();
    o.inclination = unit.GetInclination();
    o.engagement = unit.GetEngagementOrder();
    o.disengagement = unit.GetDisengagementOrder();
    // For a unit that is not a CArtBrigade the ammunition stays 0.
    if (const auto* guns = dynamic_cast<const CArtBrigade*>(&unit))
        o.ammunition = guns->GetAmmunitionType();
    o.entrenchment = unit.GetEntrenchment();
    return o;
}

// Compares from with to, not with the unit's present state: a field equal in both is left as the
// unit has it. Swapping the two arguments gives the reverse change.
void ApplyOrders(CUnit& unit, const StandingOrders& from, const StandingOrders& to)
{
    if (from.path != to.path) {
        int count = 0;
        // The path ends at the first point with a negative x: three points followed by (-1, -1)
        // give a count of 3.
        while (count < 8 && to.path[static_cast<std::size_t>(count)].x >= 0)
            ++count;
        const Point none = kNoPoint;
        // An empty path is handed over as a single kNoPoint, not as a count of 0.
        if (count == 0)
            unit.SetPath(&none, 1);
        else
            unit.SetPath(to.path.data(), count);
    }
    // SetAim takes both values, so a change in either sends the two together.
    if (from.aim != to.aim || from.inclination != to.inclination)
        unit.SetAim(to.aim, to.inclination);
    if (from.ammunition != to.ammunition)
        if (auto* guns = dynamic_cast<CArtBrigade*>(&unit))
            guns->SetAmmunitionType(to.ammunition);
    if (from.engagement != to.engagement)
        unit.SetEngagementOrder(to.engagement);
    if (from.disengagement != to.disengagement)
        unit.SetDisengagementOrder(to.disengagement);
    if (from.entrenchment != to.entrenchment)
        unit.SetEntrenchment(to.entrenchment);
}

// Always writes the newest format, also for a record read from an older one. The record is not
// checked here: the caller must fill exactly one of scenario and game and keep the entries in tick
// order, or ReadReplay will refuse the result.
std::vector<std::uint8_t> StoreReplay(const ReplayRecord& r)
{
    CArchive ar;
    ar.WriteBytes(kMagic, sizeof(kMagic) - 1);
    ar.WriteU16(kVersion);
    ar.WriteU32(r.hardVersion);
    ar.WriteString(r.scenario);
    ar.WriteCount(r.game.size());
    ar.WriteBytes(r.game.data(), r.game.size());
    WriteU64(ar, r.startHash);
    StoreContext(ar, r.start);
    ar.WriteCount(r.entries.size());
    for (const OrderEntry& e : r.entries)
        StoreEntry(ar, e);
    ar.WriteU32(r.endTick);
    ar.WriteTime(r.endTime);
    ar.WriteI32(r.endRunState);
    WriteU64(ar, r.endHash);
    StoreHard(ar, r.endHard);
    // The hash is taken before its own 8 bytes are appended, so it covers everything ahead of it,
    // the heading included.
    WriteU64(ar, GameHash(ar.GetBytes()));
    return ar.TakeBytes();
}

ReplayRecord ReadReplay(std::span<const std::uint8_t> bytes)
{
    // The length test comes first: with fewer than 19 bytes the comparison could read past the end
    // and the subtraction below could wrap.
    if (bytes.size() < kHeadSize + kChecksumSize || std::memcmp(bytes.data(), kMagic, sizeof(kMagic) - 1) != 0)
        throw CReplayFileError("This is not a replay file.");
    const std::size_t body = bytes.size() - kChecksumSize;
    std::uint64_t stored = 0;
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        stored |= static_cast<std::uint64_t>(bytes[body + i]) << (8 * i);
    if (stored != GameHash(bytes.first(body)))
        Damaged("its checksum does not match its content");

    // A replay holds plain fields and no stored objects, so the archive gets an empty registry.
    static const CClassRegistry noClasses;
    const std::span<const std::uint8_t> fields = bytes.first(body);
    CArchive ar(fields, noClasses);
    ReplayRecord r;
    try {
        char magic[sizeof(kMagic) - 1];
        ar.ReadBytes(magic, sizeof(magic));
        const std::uint16_t version = ar.ReadU16();
        if (version < kFirstVersion || version > kVersion)
            throw CReplayFileError("The replay file was written by another version of the game (format " +
                                   std::to_string(version) + ").");
        if (version >= 2)
            r.hardVersion = ar.ReadU32();
        r.scenario = ar.ReadString();
        const std::size_t gameSize = ReadBoundedCount(ar, kMaxGameBytes, 1, "bytes of the starting game");
        r.game.resize(gameSize);
        ar.ReadBytes(r.game.data(), gameSize);
        r.startHash = ReadU64(ar);
        // True when both are empty or both are filled; exactly one may name the start.
        if (r.scenario.empty() == r.game.empty())
            Damaged("it names no starting game, or two");
        // A scenario is known here only by its name, so its startHash is kept unchecked.
        if (!r.game.empty() && GameHash(r.game) != r.startHash)
            Damaged("the starting game does not match its hash");
        r.start = ReadContext(ar, version);
        // An entry with no brigades or waypoints has 26 bytes of fixed fields in the first format,
        // besides its two counts.
        const std::size_t n = ReadBoundedCount(ar, kMaxEntries, 30, "orders");
        r.entries.reserve(n);
        std::uint32_t lastTick = 0;
        for (std::size_t i = 0; i < n; ++i) {
            r.entries.push_back(ReadEntry(ar, i, version));
            // Equal ticks are allowed, as several orders can be given between two ticks; their
            // place in the list then tells which came first.
            if (r.entries.back().tick < lastTick)
                Damaged("its orders are not in the order of their ticks");
            lastTick = r.entries.back().tick;
        }
        r.endTick = ar.ReadU32();
        r.endTime = ar.ReadTime();
        if (!InBattleCalendar(r.endTime))
            Damaged("it ends at a moment outside the battle");
        r.endRunState = ar.ReadI32();
        if (r.endRunState < 0 || r.endRunState > 2)
            Damaged("the clock's state at its end is " + std::to_string(r.endRunState));
        r.endHash = ReadU64(ar);
        if (version >= 2)
            r.endHard = ReadHard(ar);
        if (r.endTick < lastTick)
            Damaged("it ends before its last order");
        // The archive was given the bytes without the checksum, so a whole file leaves exactly
        // nothing.
        if (ar.GetRemaining() != 0)
            Damaged(std::to_string(ar.GetRemaining()) + " bytes follow its end");
    } catch (const CArchiveException& e) {
        // A failed read inside the archive becomes the one exception type that callers expect. A
        // CReplayFileError thrown above passes through as it is.
        Damaged(e.what());
    }
    return r;
}

// Looks at who was in command, not at the opponents chosen: a side set to Hard that never
// commanded does not count.
bool HasHardSide(const ReplayRecord& r)
{
    auto commands = [](const HardContext& h) { return h.inCommand[0] || h.inCommand[1]; };
    if (commands(r.start.hard) || commands(r.endHard))
        return true;
    // Contexts of other kinds of entry are not stored, so only a reload's is asked.
    for (const OrderEntry& e : r.entries)
        if (e.kind == OrderKind::hardAfresh || (e.kind == OrderKind::reload && commands(e.context.hard)))
            return true;
    return false;
}

ReplayRecord ReadReplayFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxReplayFileSize);
    } catch (const CFileException& e) {
        throw CReplayFileError("The replay file " + path + " cannot be read: " + e.what());
    }
    // Tested again on the bytes received, so nothing over 64 MiB is hashed or parsed.
    if (bytes.size() > kMaxReplayFileSize)
        throw CReplayFileError("The replay file " + path + " is larger than any replay.");
    return ReadReplay(bytes);
}
