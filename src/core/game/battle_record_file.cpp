// The text of a record file (docs/battle_record.md): one entry a line, fields separated
// by single spaces, names last on their line; the final line holds a checksum of
// everything before it.

#include "core/game/battle_record.h"

#include "core/toolkit/calendar.h"
#include "core/units/field_notes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <utility>

namespace {

// Turns a CBattleRecord into the text of a record file and reads such text back. Store appends the
// header, the start line, an optional game line and then the entries section by section, and
// closes with a checksum over what it has built. CBattleRecordReader walks that text line by line,
// takes each line apart through CFields, and checks entries against those already read, so a
// section must come after the ones it refers to: zones before samples, corps before divisions
// before brigades. A line that does not fit throws a Fault, which Read turns into an error text in
// place of a record. The writing and reading halves must change together, since fields are told
// apart only by their position.
constexpr std::string_view kMagic = "BRELLHAVEN-RECORD";
// Version 2 added the game line, version 3 the field notes; older files are read as before.
constexpr std::uint32_t kVersion = 3;
// Older versions differ only in which entries they may hold: a game line in a version 1 file, or a
// note line in version 1 or 2, is refused as an unknown entry.
constexpr std::uint32_t kOldestVersion = 1;

// Bounds well above any battle (three days give some 220 samples), so that a damaged
// file never makes the reader allocate without end.
constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kMaxZones = 256;
constexpr std::size_t kMaxSamples = 100000;
constexpr std::size_t kMaxEvents = 200000;
constexpr std::size_t kMaxFormations = 1024;
constexpr std::size_t kMaxBrigades = 1024;
// The reader takes rows 0 to 52 and columns 0 to 79, so this is one entry for each cell: 4240.
constexpr std::size_t kMaxCells = 80 * 53;
constexpr std::size_t kMaxNameLength = 255;
// The field notes: no more than the window keeps, each text within a line.
constexpr std::size_t kMaxNotes = CFieldNotesList::kMaxNotes;
constexpr std::size_t kMaxNoteText = 2048;
// An escape takes two to four characters for one byte, so the escaped text may be longer than
// kMaxNoteText. It must still leave room in kMaxLine: 4096 - 3072 leaves 1024 for the fields
// before it, of which 128 four-digit brigade indexes with their commas take 639 and a sound 64.
constexpr std::size_t kMaxNoteEscaped = 3072;
constexpr std::size_t kMaxNoteGroup = 128;
constexpr std::size_t kMaxSoundName = 64;

// The common reflected CRC-32, as zlib computes it: "123456789" gives cbf43926. The table is built
// on the first call and kept. Changing anything here would make the existing record files fail
// their checksum.
std::uint32_t Crc32(std::string_view bytes)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Works out what eight single-bit steps do to one byte value, so that the loop below
            // can take a whole byte at a time.
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// The space goes before the number, so a line is built as its kind word followed by any number of
// fields, and no field needs to know whether it is the last.
void Put(std::string& out, std::uint32_t v)
{
    out += ' ';
    out += std::to_string(v);
}

// Signed values need their own function: -1 given to Put would be converted and written as
// 4294967295, which Signed refuses.
void PutSigned(std::string& out, std::int32_t v)
{
    out += ' ';
    out += std::to_string(v);
}

// Names keep their bytes; line breaks and other control characters (which the game's
// data never holds) become spaces, so that a name is always one line.
void PutName(std::string& out, const std::string& name)
{
    out += ' ';
    // Cuts by bytes, to the length Name accepts on reading.
    for (char c : name.substr(0, kMaxNameLength)) {
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
}

// A note's text on one line: backslash, line feed and tab as \\, \n and \t, other control
// characters as \xHH; cut, when it is longer than a note may be, at kMaxNoteEscaped.
void PutNoteText(std::string& out, const std::string& text)
{
    out += ' ';
    // Counts the escaped characters, not the bytes of the text, because the line's length is what
    // has to stay in bounds.
    std::size_t written = 0;
    for (const char c : text.substr(0, kMaxNoteText)) {
        std::string e;
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            e = "\\\\";
        } else if (c == '\n') {
            e = "\\n";
        } else if (c == '\t') {
            e = "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            // The high half of the byte comes first: 0x1b gives the digits 1 and b, written as
            // \x1b.
            e = {'\\', 'x', hex[u >> 4], hex[u & 15]};
        } else {
            e = std::string(1, c);
        }
        // Tested before the escape is appended, so a cut falls between escapes and never inside
        // one, which NoteText would refuse. A text of 2048 backslashes stops after 1536 of them,
        // at 3072 characters.
        if (written + e.size() > kMaxNoteEscaped) {
            break;
        }
        out += e;
        written += e.size();
    }
}

// A sound's file name: letters, digits, '.', '_' and '-', or "-" for none.
bool IsSoundName(std::string_view name)
{
    // No space or path separator gets through, so the name stays a single field and has no
    // directory part. A lone "-" does pass, which is why the callers treat it separately as the
    // mark for no sound.
    return !name.empty() && name.size() <= kMaxSoundName && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
           });
}

// Thrown by the reading code and caught in CBattleRecordReader::Read. Other exceptions, such as a
// failed allocation, are not caught there.
struct Fault
{
    std::string what;
};

// The fields of one line, read left to right.
class CFields
{
public:
    // Holds a view and no copy, so the text given to the reader must outlive this object.
    CFields(std::string_view line, std::size_t lineNumber) : m_rest(line), m_line(lineNumber) {}

    // Takes everything up to the next space, or the whole rest if there is none, and steps over
    // that one space. Two spaces in a row therefore give an empty word, which fails, as does an
    // empty line.
    std::string_view Word()
    {
        const std::size_t space = m_rest.find(' ');
        std::string_view w = m_rest.substr(0, space);
        m_rest = space == std::string_view::npos ? std::string_view() : m_rest.substr(space + 1);
        if (w.empty()) {
            Fail("a field is missing");
        }
        return w;
    }
    // The whole word has to be the number: for "12x" from_chars stops at the x and the end check
    // fails. A sign is refused as well, and a value too big for 32 bits comes back as an error
    // instead of wrapping.
    std::uint32_t Unsigned(std::uint32_t max = std::numeric_limits<std::uint32_t>::max())
    {
        const std::string_view w = Word();
        std::uint32_t v = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || v > max) {
            Fail("\"" + std::string(w.substr(0, 20)) + "\" is not a number in range");
        }
        return v;
    }
    // Takes a lower bound only. A caller that needs an upper one tests it afterwards, as ReadNote
    // does for the number and the unit.
    std::int32_t Signed(std::int32_t min = std::numeric_limits<std::int32_t>::min())
    {
        const std::string_view w = Word();
        std::int32_t v = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || v < min) {
            Fail("\"" + std::string(w.substr(0, 20)) + "\" is not a number in range");
        }
        return v;
    }
    // The rest of the line.
    std::string Name()
    {
        // Spaces are part of a name, so it takes all that is left and has to be read last. An
        // empty rest gives an empty name.
        if (m_rest.size() > kMaxNameLength) {
            Fail("a name is too long");
        }
        for (char c : m_rest) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                Fail("a name holds a control character");
            }
        }
        std::string name(m_rest);
        m_rest = {};
        return name;
    }
    // The rest of the line as a note's text, its escapes undone.
    std::string NoteText()
    {
        // Bounds the escaped form before any decoding; the decoded text has its own, smaller limit
        // below.
        if (m_rest.size() > kMaxNoteEscaped) {
            Fail("a note is too long");
        }
        std::string text;
        for (std::size_t i = 0; i < m_rest.size(); ++i) {
            const char c = m_rest[i];
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                Fail("a note holds a control character");
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            // Steps onto the letter after the backslash. A backslash that ends the text yields
            // '\0', which matches no escape and fails in the last branch.
            const char e = i + 1 < m_rest.size() ? m_rest[++i] : '\0';
            if (e == '\\') {
                text += '\\';
            } else if (e == 'n') {
                text += '\n';
            } else if (e == 't') {
                // i stands on the x, so both digits exist only if i + 2 is still inside the text.
                text += '\t';
            } else if (e == 'x' && i + 2 < m_rest.size()) {
                unsigned v = 0;
                // Both digits must be used up: "1b" gives 27, while "1g" stops after the first
                // digit and fails.
                const auto [end, ec] = std::from_chars(m_rest.data() + i + 1, m_rest.data() + i + 3, v, 16);
                if (ec != std::errc() || end != m_rest.data() + i + 3) {
                    Fail("a note's escape does not read");
                }
                text += static_cast<char>(v);
                // Skips the two digits; the loop's own step then moves on to the next character.
                i += 2;
            } else {
                Fail("a note's escape does not read");
            }
        }
        // Still needed after the first check, since 3072 characters without an escape pass that
        // one but exceed the 2048 a text may have.
        if (text.size() > kMaxNoteText) {
            Fail("a note is too long");
        }
        m_rest = {};
        return text;
    }
    void End()
    {
        if (!m_rest.empty()) {
            Fail("the line has more fields than its kind");
        }
    }
    // Does not return, so code after a failed check may rely on it: ReadEvent uses *kind without a
    // further test.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw Fault{"line " + std::to_string(m_line) + ": " + what};
    }

private:
    std::string_view m_rest;
    std::size_t m_line;
};

}  // namespace

// Writes the members as they stand and brings nothing up to date first. The order of the blocks
// must match the reader's Section values, and the order of fields within a line must match the
// code that reads that line.
std::string CBattleRecord::Store() const
{
    std::string out;
    out += kMagic;
    Put(out, kVersion);
    out += '\n';
    out += "start";
    // Comes before all other entries because the reader measures their ticks and times against
    // these values.
    Put(out, m_ticks);
    PutSigned(out, m_startTime);
    PutSigned(out, m_stateTime);
    out += '\n';
    if (m_gameHash) {
        char hash[16];
        // Sixteen digits hold any 64-bit value in hexadecimal, so the buffer cannot run out.
        const auto [end, ec] = std::to_chars(hash, hash + sizeof hash, *m_gameHash, 16);
        (void)ec;
        out += "game ";
        // to_chars writes no leading zeros, but the reader demands 16 digits: a hash of 0xab
        // becomes fourteen zeros followed by "ab".
        out.append(std::string(16 - static_cast<std::size_t>(end - hash), '0'));
        out.append(hash, end);
        out += '\n';
    }
    for (const RecordZone& z : m_zones) {
        out += "zone";
        Put(out, z.number);
        PutName(out, z.name);
        out += '\n';
    }
    for (const RecordSample& s : m_samples) {
        out += "sample";
        Put(out, s.tick);
        PutSigned(out, s.time);
        for (const RecordSideSample& side : s.sides) {
            // These nine figures have no labels in the file; ReadSample lists the same members in
            // the same order.
            for (std::uint32_t v : {side.troops, side.dead, side.wounded, side.missing, side.activeBrigades,
                                    side.firing, side.retreats, side.highGround, side.objective}) {
                Put(out, v);
            }
        }
        // The pairs carry no zone number. A pair belongs to the zone line at the same position, so
        // zoneLosses must have one entry for each zone.
        for (const auto& losses : s.zoneLosses) {
            Put(out, losses[0]);
            Put(out, losses[1]);
        }
        out += '\n';
    }
    for (const RecordEvent& e : m_events) {
        out += "event";
        Put(out, e.tick);
        PutSigned(out, e.time);
        out += ' ';
        // Stored as a word, so the numeric values of the enum are not part of the file format.
        out += RecordEventWord(e.kind);
        PutSigned(out, e.a);
        PutSigned(out, e.b);
        out += '\n';
    }
    for (const RecordCorps& c : m_corps) {
        out += "corps";
        Put(out, c.side);
        PutName(out, c.name);
        out += '\n';
    }
    for (const RecordDivision& d : m_divisions) {
        out += "division";
        Put(out, d.corps);
        PutName(out, d.name);
        out += '\n';
    }
    for (const RecordBrigade& b : m_brigades) {
        out += "brigade";
        // Ten numbers in the order ReadBrigade takes them, with the name last because it may
        // contain spaces.
        for (std::uint32_t v : {b.side, b.corps, b.division, b.arm, b.initialStrength, b.strength, b.dead, b.wounded,
                                b.missing, b.state}) {
            Put(out, v);
        }
        PutName(out, b.name);
        out += '\n';
    }
    for (const RecordCell& c : m_cells) {
        out += "cell";
        Put(out, c.row);
        Put(out, c.column);
        Put(out, c.losses[0]);
        Put(out, c.losses[1]);
        out += '\n';
    }
    for (const RecordNote& n : m_notes) {
        out += "note";
        PutSigned(out, n.time);
        PutSigned(out, n.lastTime);
        for (std::uint32_t v : {n.repeats, n.category}) {
            Put(out, v);
        }
        PutSigned(out, n.number);
        Put(out, n.layout);
        Put(out, n.colour);
        PutSigned(out, n.unit);
        for (std::uint32_t v : {n.kind, n.icon, n.alert ? 1u : 0u}) {
            Put(out, v);
        }
        out += ' ';
        // A group without brigades still needs a field of its own, as an empty one would be
        // refused on reading.
        if (n.group.empty()) {
            out += '-';
        }
        // Brigades beyond the first kMaxNoteGroup are dropped, because the reader refuses a longer
        // list.
        for (std::size_t i = 0; i < n.group.size() && i < kMaxNoteGroup; ++i) {
            if (i > 0) {
                out += ',';
            }
            out += std::to_string(n.group[i]);
        }
        out += ' ';
        // An empty or unsuitable name is written as "-" and reads back as no sound, so the rest of
        // the note is kept.
        out += IsSoundName(n.sound) && n.sound != "-" ? n.sound : "-";
        PutNoteText(out, n.text);
        out += '\n';
    }
    char sum[16];
    // Taken before "end " is appended, so it covers everything up to and including the line break
    // before the end line. The reader sums the same stretch.
    const auto [end, ec] = std::to_chars(sum, sum + sizeof sum, Crc32(out), 16);
    (void)ec;
    out += "end ";
    out.append(sum, end);
    out += '\n';
    return out;
}

// Reads the lines in the order Store writes them.
class CBattleRecordReader
{
public:
    // The record is set only if ReadAll returns, so a failure leaves it empty and fills error
    // instead.
    static CBattleRecord::ReadResult Read(std::string_view text, bool checkSum)
    {
        CBattleRecord::ReadResult result;
        try {
            result.record = ReadAll(text, checkSum);
        } catch (const Fault& f) {
            result.error = f.what;
        }
        return result;
    }

private:
    // The values give the order of the file, which Enter compares. A new kind of entry has to be
    // placed here where Store writes it.
    enum Section { kStart, kGame, kZones, kSamples, kEvents, kCorps, kDivisions, kBrigades, kCells, kNotes };

    static CBattleRecord ReadAll(std::string_view text, bool checkSum)
    {
        if (text.size() > kMaxRecordFileSize) {
            throw Fault{"the file is larger than any battle record"};
        }
        if (text.empty()) {
            throw Fault{"the file is empty"};
        }
        // Looks at the first bytes before any line is split, so some other kind of file is
        // reported as such and not as a fault in one of its lines.
        if (text.substr(0, kMagic.size() + 1) != std::string(kMagic) + ' ') {
            throw Fault{"not a battle record"};
        }
        CBattleRecord r;
        // The file has no such flag; a record that reads counts as started. The members that are
        // not stored, such as m_nextSample, m_inObjective and the zone tallies, keep their
        // defaults here.
        r.m_started = true;
        std::size_t pos = 0;
        std::size_t number = 0;
        Section section = kStart;
        std::uint32_t version = 0;
        bool ended = false;
        bool sawStart = false;
        while (pos < text.size()) {
            const std::size_t lineStart = pos;
            const std::size_t nl = text.find('\n', pos);
            // Every line, the end line included, must close with a line break, so a file cut off
            // within a line is noticed.
            if (nl == std::string_view::npos) {
                throw Fault{"the file ends in the middle of a line"};
            }
            const std::string_view line = text.substr(pos, nl - pos);
            // Moved on before the line is handled, because the header and start branches leave the
            // loop body early with continue.
            pos = nl + 1;
            ++number;
            if (ended) {
                throw Fault{"line " + std::to_string(number) + ": text after the end"};
            }
            if (line.size() > kMaxLine) {
                throw Fault{"line " + std::to_string(number) + ": too long"};
            }
            CFields f(line, number);
            const std::string_view kind = f.Word();
            if (number == 1) {
                if (kind != kMagic) {
                    throw Fault{"not a battle record"};
                }
                version = f.Unsigned();
                if (version < kOldestVersion || version > kVersion) {
                    throw Fault{"a battle record of version " + std::to_string(version) +
                                ", this game reads versions " + std::to_string(kOldestVersion) + " to " +
                                std::to_string(kVersion)};
                }
                f.End();
                continue;
            }
            // Stands outside the sections and has its own flag. As other entries are refused until
            // it is seen, it has to be the second line.
            if (kind == "start") {
                if (sawStart) {
                    f.Fail("a second start");
                }
                sawStart = true;
                r.m_ticks = f.Unsigned();
                r.m_startTime = Moment(f);
                r.m_stateTime = Moment(f);
                f.End();
                if (r.m_stateTime < r.m_startTime) {
                    f.Fail("the record ends before it starts");
                }
                continue;
            }
            // The end line is let through so that its checksum is tested first; a file without a
            // start line is then refused after the loop.
            if (!sawStart && kind != "end") {
                f.Fail("the start line is missing");
            }
            if (kind == "game" && version >= 2) {
                Enter(section, kGame, f);
                // Enter allows an entry to stay in its section, so a second game line has to be
                // caught here.
                if (r.m_gameHash) {
                    f.Fail("a second game line");
                }
                const std::string_view w = f.Word();
                std::uint64_t hash = 0;
                // from_chars would also accept capitals and shorter numbers. The length and letter
                // tests hold the line to the one form Store writes.
                const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), hash, 16);
                if (w.size() != 16 || ec != std::errc() || end != w.data() + w.size() ||
                    std::any_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'F'; })) {
                    f.Fail("the game's hash is not 16 lower-case hexadecimal digits");
                }
                f.End();
                r.m_gameHash = hash;
            } else if (kind == "zone") {
                Enter(section, kZones, f);
                Limit(r.m_zones.size(), kMaxZones, f);
                RecordZone z;
                z.number = f.Unsigned();
                z.name = f.Name();
                r.m_zones.push_back(std::move(z));
            } else if (kind == "sample") {
                Enter(section, kSamples, f);
                Limit(r.m_samples.size(), kMaxSamples, f);
                r.m_samples.push_back(ReadSample(r, f));
            } else if (kind == "event") {
                Enter(section, kEvents, f);
                Limit(r.m_events.size(), kMaxEvents, f);
                r.m_events.push_back(ReadEvent(r, f));
            } else if (kind == "corps") {
                Enter(section, kCorps, f);
                Limit(r.m_corps.size(), kMaxFormations, f);
                RecordCorps c;
                c.side = f.Unsigned(1);
                c.name = f.Name();
                r.m_corps.push_back(std::move(c));
            } else if (kind == "division") {
                Enter(section, kDivisions, f);
                Limit(r.m_divisions.size(), kMaxFormations, f);
                RecordDivision d;
                d.corps = f.Unsigned();
                d.name = f.Name();
                // Only corps already read count, which the section order makes the complete list.
                if (d.corps >= r.m_corps.size()) {
                    f.Fail("a division of a corps the record does not hold");
                }
                r.m_divisions.push_back(std::move(d));
            } else if (kind == "brigade") {
                Enter(section, kBrigades, f);
                Limit(r.m_brigades.size(), kMaxBrigades, f);
                r.m_brigades.push_back(ReadBrigade(r, f));
            } else if (kind == "cell") {
                Enter(section, kCells, f);
                Limit(r.m_cells.size(), kMaxCells, f);
                RecordCell c;
                c.row = f.Unsigned(52);
                c.column = f.Unsigned(79);
                c.losses[0] = f.Unsigned();
                c.losses[1] = f.Unsigned();
                f.End();
                // Pairs compare by row and then by column: after (3, 79) comes (4, 0). Equal pairs
                // are refused too, so a cell appears at most once.
                if (!r.m_cells.empty() && std::pair(c.row, c.column) <= std::pair(r.m_cells.back().row, r.m_cells.back().column)) {
                    f.Fail("cells out of order");
                }
                r.m_cells.push_back(c);
            } else if (kind == "note" && version >= 3) {
                Enter(section, kNotes, f);
                Limit(r.m_notes.size(), kMaxNotes, f);
                r.m_notes.push_back(ReadNote(f));
            } else if (kind == "end") {
                // Does not go through Enter, so the end may follow any section and sections
                // without entries are simply absent.
                const std::string_view sum = f.Word();
                f.End();
                std::uint32_t stored = 0;
                const auto [end, ec] = std::from_chars(sum.data(), sum.data() + sum.size(), stored, 16);
                if (ec != std::errc() || end != sum.data() + sum.size()) {
                    f.Fail("the checksum does not read");
                }
                // Without checkSum the stored sum must still be a hexadecimal number, but its
                // value is not compared.
                if (checkSum && stored != Crc32(text.substr(0, lineStart))) {
                    throw Fault{"the checksum does not match: the file was changed or damaged"};
                }
                ended = true;
            } else {
                f.Fail("unknown entry \"" + std::string(kind.substr(0, 20)) + "\"");
            }
        }
        if (number == 0) {
            throw Fault{"the file is empty"};
        }
        if (!ended) {
            throw Fault{"the file ends early (no end line)"};
        }
        if (!sawStart) {
            throw Fault{"the start line is missing"};
        }
        return r;
    }

    // Sections may be left out, and an entry may follow others of its own section, but the file
    // never goes back to an earlier one.
    static void Enter(Section& section, Section next, CFields& f)
    {
        if (next < section) {
            f.Fail("an entry out of its place");
        }
        section = next;
    }

    // Called before the new entry is added, with the count so far: with a limit of 256, the 256th
    // entry passes and the 257th fails.
    static void Limit(std::size_t count, std::size_t max, CFields& f)
    {
        if (count >= max) {
            f.Fail("more entries than any battle has");
        }
    }

    // A battle time: a moment of the battle's calendar, as every time the game keeps.
    static std::int32_t Moment(CFields& f)
    {
        const std::int32_t t = f.Signed();
        if (!InBattleCalendar(t)) {
            f.Fail("the battle time " + std::to_string(t) + " is not a moment of the battle");
        }
        return t;
    }

    // Equal ticks and times are allowed, since several events can share a moment. The first entry
    // of a section is given tick 0 and the start time as its predecessor.
    static void CheckMoment(const CBattleRecord& r, std::uint32_t tick, std::int32_t time, std::uint32_t lastTick,
                            std::int32_t lastTime, CFields& f)
    {
        if (tick > r.m_ticks || tick < lastTick || time < lastTime || time < r.m_startTime) {
            f.Fail("a moment out of order");
        }
    }

    static RecordSample ReadSample(const CBattleRecord& r, CFields& f)
    {
        RecordSample s;
        s.tick = f.Unsigned();
        s.time = Moment(f);
        if (r.m_samples.empty()) {
            CheckMoment(r, s.tick, s.time, 0, r.m_startTime, f);
        } else {
            const RecordSample& last = r.m_samples.back();
            CheckMoment(r, s.tick, s.time, last.tick, last.time, f);
            // CheckMoment lets equal times pass, so this makes the times of samples strictly
            // rising.
            if (s.time == last.time) {
                f.Fail("two samples of one moment");
            }
        }
        for (RecordSideSample& side : s.sides) {
            for (std::uint32_t* v : {&side.troops, &side.dead, &side.wounded, &side.missing, &side.activeBrigades,
                                     &side.firing, &side.retreats, &side.highGround, &side.objective}) {
                *v = f.Unsigned();
            }
        }
        // The zone lines fix how many numbers belong here. With 3 zones a sample has 2 + 18 + 6 =
        // 26 numbers; one fewer fails as a missing field and one more fails in End.
        s.zoneLosses.resize(r.m_zones.size());
        for (auto& losses : s.zoneLosses) {
            losses[0] = f.Unsigned();
            losses[1] = f.Unsigned();
        }
        f.End();
        return s;
    }

    // a and b may be -1 or more, whatever the kind. They are not compared with the brigades, whose
    // lines come later in the file.
    static RecordEvent ReadEvent(const CBattleRecord& r, CFields& f)
    {
        RecordEvent e;
        e.tick = f.Unsigned();
        e.time = Moment(f);
        const std::string_view word = f.Word();
        const std::optional<RecordEventKind> kind = RecordEventFromWord(word);
        if (!kind) {
            f.Fail("unknown event \"" + std::string(word.substr(0, 20)) + "\"");
        }
        e.kind = *kind;
        e.a = f.Signed(-1);
        e.b = f.Signed(-1);
        f.End();
        if (r.m_events.empty()) {
            CheckMoment(r, e.tick, e.time, 0, r.m_startTime, f);
        } else {
            CheckMoment(r, e.tick, e.time, r.m_events.back().tick, r.m_events.back().time, f);
        }
        return e;
    }

    // Checks a note by itself, without the record: brigade indexes are held below kMaxBrigades,
    // not below the number of brigades read, and notes need not be in order of time.
    static RecordNote ReadNote(CFields& f)
    {
        RecordNote n;
        n.time = Moment(f);
        n.lastTime = Moment(f);
        if (n.lastTime < n.time) {
            f.Fail("a note repeated before it was first made");
        }
        n.repeats = f.Unsigned(1000000);
        if (n.repeats == 0) {
            f.Fail("a note made no times");
        }
        n.category = f.Unsigned(NOTE_HISTORY);
        if (n.category < NOTE_INFORMATION) {
            f.Fail("a note of no category");
        }
        n.number = f.Signed(-1000000);
        if (n.number > 1000000) {
            f.Fail("a note's number is out of range");
        }
        n.layout = f.Unsigned(NOTE_ICON_ABOVE);
        n.colour = f.Unsigned(0xFFFFFF);
        n.unit = f.Signed(-1);
        if (n.unit >= static_cast<std::int32_t>(kMaxBrigades)) {
            f.Fail("a note of a brigade no battle has");
        }
        n.kind = f.Unsigned(65535);
        n.icon = f.Unsigned(65535);
        n.alert = f.Unsigned(1) != 0;
        const std::string_view group = f.Word();
        if (group != "-") {
            std::size_t pos = 0;
            // For "3,17" the words end at 1 and 4, and pos then becomes 5, which ends the loop.
            // The <= gives a trailing comma one more round, where the empty word fails.
            while (pos <= group.size()) {
                const std::size_t comma = std::min(group.find(',', pos), group.size());
                const std::string_view w = group.substr(pos, comma - pos);
                std::uint32_t v = 0;
                const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
                if (w.empty() || ec != std::errc() || end != w.data() + w.size() || v >= kMaxBrigades ||
                    n.group.size() >= kMaxNoteGroup) {
                    f.Fail("a note's brigades do not read");
                }
                n.group.push_back(v);
                pos = comma + 1;
            }
        }
        const std::string_view sound = f.Word();
        if (!IsSoundName(sound)) {
            f.Fail("a note's sound is not a file name");
        }
        n.sound = sound == "-" ? "" : std::string(sound);
        n.text = f.NoteText();
        return n;
    }

    // The side, arm and state bounds keep these values within what the record's brigades use, and
    // the corps and division must be positions in the lists already read.
    static RecordBrigade ReadBrigade(const CBattleRecord& r, CFields& f)
    {
        RecordBrigade b;
        b.side = f.Unsigned(1);
        b.corps = f.Unsigned();
        b.division = f.Unsigned();
        b.arm = f.Unsigned(2);
        b.initialStrength = f.Unsigned(1000000);
        b.strength = f.Unsigned(1000000);
        b.dead = f.Unsigned(1000000);
        b.wounded = f.Unsigned(1000000);
        b.missing = f.Unsigned(1000000);
        b.state = f.Unsigned(kBrigadeGone);
        b.name = f.Name();
        if (b.corps >= r.m_corps.size() || b.division >= r.m_divisions.size()) {
            f.Fail("a brigade of a corps or division the record does not hold");
        }
        return b;
    }
};

// Goes through the reader class because that is the record's friend and can fill its private
// members directly.
CBattleRecord::ReadResult CBattleRecord::Read(std::string_view text, bool checkSum)
{
    return CBattleRecordReader::Read(text, checkSum);
}
