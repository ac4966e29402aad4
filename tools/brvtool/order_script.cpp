/*
 * Turns the text of an order script into a list of timed orders and a list of faults. Text flows
 * from ReadOrderScript, which loads at most a fixed number of bytes, to ParseOrderScript, which
 * cuts it into lines and gives each to a fresh LineReader. The reader splits the line at its bars,
 * reads the time, then whom it orders, then the order, and throws a LineFault at the first
 * mistake. ParseOrderScript catches that, notes it with the line number and goes on, so one pass
 * can report faults on many lines. The time of the last accepted line is carried forward to keep
 * the orders in time order.
 */
#include "brvtool/order_script.h"

#include "brvtool/battle_clock_text.h"

#include "core/board/board_geometry.h"
#include "core/game/battle_orders.h"
#include "core/sim/time_mgr.h"
#include "core/units/battle_params.h"
#include "core/units/unit_codes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace brvtool {

namespace {

// Space and tab are the whole set of blanks, the same two that Read tests for when it looks for an
// empty line. Other white space, such as a form feed, is a control character and has already been
// refused when fields are trimmed.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A word of a field, or a name in quotes (its text without them, \" and \\ undone).
struct Token
{
    std::string text;
    // Counted from 1 on the whole line, not within the field; for a quoted name it is the column
    // of the opening quote.
    int column = 0;
    // Keeps a name apart from a keyword with the same letters: "formation" in quotes does not end
    // a march's waypoints.
    bool quoted = false;
};

// A fault on the line being read; the reader stops at the first.
struct LineFault
{
    // Counted from 1, so a zero-based index gets 1 added before it comes here.
    int column;
    std::string message;
};

// Reads one line. The line is held as a view, so the text behind it must outlive the reader;
// ParseOrderScript builds a reader for a single Read call while the script's text is still held.
class LineReader
{
public:
    LineReader(std::string_view line, int number) : m_line(line), m_number(number) {}

    // The line's order, or nothing for a blank or comment line; throws LineFault.
    std::optional<OrderScriptLine> Read(std::optional<CBattleTime> previous);

private:
    // A stretch of the line between bars with the blanks at both ends cut off. An empty field
    // still has a column, that of the bar or line end that closes it, so a fault about a missing
    // part has a place to point to.
    struct Field
    {
        std::string_view text;
        int column = 0; // of its first character
    };

    // Throws, so code after a failed check may rely on the check having held.
    [[noreturn]] void Fail(int column, std::string message) const
    {
        throw LineFault{column, std::move(message)};
    }

    std::vector<Token> Tokens(const Field& field) const;
    int Number(const Token& t, int lo, int hi, const char* what) const;
    Point Pair(const Token& t, int maxFirst, int maxSecond, const char* what) const;
    void ReadWho(const Field& field, OrderScriptLine& out) const;
    void ReadOrder(const Field& field, OrderScriptLine& out) const;

    std::string_view m_line;
    int m_number;
};

std::optional<OrderScriptLine> LineReader::Read(std::optional<CBattleTime> previous)
{
    // Checked before the scan, so the limit counts comments and blanks too. The column reported is
    // that of the first character over the limit.
    if (m_line.size() > kMaxOrderScriptLineLength)
        Fail(static_cast<int>(kMaxOrderScriptLineLength) + 1,
             "the line is longer than " + std::to_string(kMaxOrderScriptLineLength) + " characters");

    // The content ends at a comment; the fields are split at the bars outside quotes.
    std::vector<std::size_t> bars;
    std::size_t end = m_line.size();
    bool quoted = false;
    std::size_t quoteAt = 0;
    for (std::size_t i = 0; i < m_line.size(); ++i) {
        const char c = m_line[i];
        const int column = static_cast<int>(i) + 1;
        // The cast matters where char is signed: without it bytes from 0x80 up would be negative,
        // count as below 0x20 and be refused, and names with accented letters in UTF-8 would fail.
        // The test comes before the quote handling, so it covers names as well, but not the text
        // after a comment sign, where the scan stops.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            Fail(column, "a control character is not part of an order");
        if (quoted) {
            if (c == '\\') {
                if (i + 1 >= m_line.size() || (m_line[i + 1] != '"' && m_line[i + 1] != '\\'))
                    Fail(column, "inside a name, \\ goes before \" or \\ only");
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
            // Inside quotes a bar or # is part of the name, so the tests below are skipped.
            continue;
        }
        if (c == '"') {
            quoted = true;
            quoteAt = i;
        } else if (c == '#') {
            end = i;
            break;
        } else if (c == '|') {
            bars.push_back(i);
        }
    }
    // Tokens relies on this check: it looks for the closing quote without testing for the end of
    // the field. Since bars inside quotes do not split, both quotes of a name lie in the same
    // field.
    if (quoted)
        Fail(static_cast<int>(quoteAt) + 1, "the name's closing quote is missing");
    const std::string_view content = m_line.substr(0, end);
    if (content.find_first_not_of(" \t") == std::string_view::npos)
        return std::nullopt;
    if (bars.size() > 2)
        Fail(static_cast<int>(bars[2]) + 1, "a line has three fields, TIME | WHO | ORDER");

    // Takes zero-based positions, the second one past the end, and trims both sides. For a field
    // of blanks alone, first runs up to the end and the text is empty.
    auto field = [&](std::size_t from, std::size_t to) {
        std::size_t first = from;
        while (first < to && IsBlank(content[first]))
            ++first;
        std::size_t last = to;
        while (last > first && IsBlank(content[last - 1]))
            --last;
        return Field{content.substr(first, last - first), static_cast<int>(first) + 1};
    };
    // The time is read before the bars are counted, so a line with a bad time and missing fields
    // is reported for its time.
    const Field time = field(0, bars.empty() ? content.size() : bars[0]);

    OrderScriptLine out;
    out.line = m_number;
    if (time.text.empty())
        Fail(time.column, std::string("expected the time, ") + kBattleClockForm);
    const BattleClockReading when = ReadBattleClock(time.text);
    // The clock reader's offset counts from the start of the field, so adding the field's column
    // gives the place on the line.
    if (!when.time)
        Fail(time.column + static_cast<int>(when.offset),
             when.fault + " (a time is " + kBattleClockForm + ", from " + kBattleClockRange + ")");
    out.when = *when.time;
    // Equal times pass, so several orders may be given at the same moment.
    if (previous && out.when < *previous)
        Fail(time.column, "the line is earlier than the one before it: the lines go in time order");
    // Points just past the last character that is not blank: if that is at index 4, it stands in
    // column 5 and the fault is at column 6. The content is known not to be blank here, so the
    // search finds something.
    if (bars.size() < 2)
        Fail(static_cast<int>(content.find_last_not_of(" \t")) + 2,
             bars.empty() ? "expected \" | WHO | ORDER\" after the time"
                          : "expected \" | ORDER\" after whom it orders");
    const Field who = field(bars[0] + 1, bars[1]);
    const Field order = field(bars[1] + 1, content.size());

    if (who.text.empty())
        Fail(who.column, "expected whom the line orders: brigade, division, corps, side or battle");
    ReadWho(who, out);
    if (order.text.empty())
        Fail(order.column, "expected the order");
    ReadOrder(order, out);
    return out;
}

// Splits a field at blanks, keeping a quoted name whole. A field that is not empty gives at least
// one token, which is why ReadWho and ReadOrder may use t[0] unchecked; Read refuses empty fields
// first.
std::vector<Token> LineReader::Tokens(const Field& field) const
{
    std::vector<Token> tokens;
    const std::string_view s = field.text;
    std::size_t i = 0;
    while (i < s.size()) {
        if (IsBlank(s[i])) {
            ++i;
            continue;
        }
        Token t;
        t.column = field.column + static_cast<int>(i);
        if (s[i] == '"') {
            t.quoted = true;
            ++i;
            while (s[i] != '"') {
                // Drops the backslash and takes the next character as it is, even a quote: a\"b
                // becomes a"b. Read has already made sure that one follows.
                if (s[i] == '\\')
                    ++i;
                t.text += s[i++];
            }
            ++i;
            if (i < s.size() && !IsBlank(s[i]))
                Fail(field.column + static_cast<int>(i), "expected a blank after the name's closing quote");
        } else {
            while (i < s.size() && !IsBlank(s[i])) {
                if (s[i] == '"')
                    Fail(field.column + static_cast<int>(i),
                         "a name in quotes stands apart from other words");
                t.text += s[i++];
            }
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Reads a whole number from lo to hi, both included. Signs, quotes and other characters than
// digits are refused before conversion.
int LineReader::Number(const Token& t, int lo, int hi, const char* what) const
{
    const std::string& s = t.text;
    // The limit of six digits keeps std::stoi from overflowing, as the largest value it can meet
    // is 999999. Leading zeros count towards it: 000005 reads as 5, but 0000005 is refused.
    if (t.quoted || s.empty() || s.size() > 6 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        Fail(t.column, std::string("expected ") + what + ", a whole number of " + std::to_string(lo) +
                           " to " + std::to_string(hi) +
                           (t.text.empty() ? std::string() : ", not \"" + t.text + "\""));
    const int value = std::stoi(s);
    if (value < lo || value > hi)
        Fail(t.column,
             std::string(what) + " is " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + s);
    return value;
}

// Reads two numbers joined by a comma with no blanks, each from 0 up to its own maximum. No lower
// bound is tested, because a minus sign already fails the digit check.
Point LineReader::Pair(const Token& t, int maxFirst, int maxSecond, const char* what) const
{
    const std::size_t comma = t.text.find(',');
    const std::string form = std::string(what) + " as two whole numbers with a comma between";
    if (t.quoted || comma == std::string::npos)
        Fail(t.column, "expected " + form + ", not \"" + t.text + "\"");
    const Token first{t.text.substr(0, comma), t.column, false};
    // The second number starts one past the comma: for 12,900 at column 30 the comma is at index 2
    // and the number at column 33. A second comma stays in this part and fails the digit check.
    const Token second{t.text.substr(comma + 1), t.column + static_cast<int>(comma) + 1, false};
    auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 6 && std::all_of(s.begin(), s.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
    };
    if (!digits(first.text) || !digits(second.text))
        Fail(t.column, "expected " + form + ", not \"" + t.text + "\"");
    const int a = std::stoi(first.text);
    const int b = std::stoi(second.text);
    if (a > maxFirst || b > maxSecond)
        Fail(a > maxFirst ? first.column : second.column,
             std::string(what) + " " + t.text + " is off the map (0,0 to " + std::to_string(maxFirst) + "," +
                 std::to_string(maxSecond) + ")");
    return {a, b};
}

void LineReader::ReadWho(const Field& field, OrderScriptLine& out) const
{
    const std::vector<Token> t = Tokens(field);
    out.whoColumn = t[0].column;
    const std::string& word = t[0].text;
    // How many tokens have been consumed; what is left over is refused at the end. It stays 1 for
    // battle, which takes no name.
    std::size_t used = 1;
    // Takes the second token as the name and stores it. When that token is missing, the fault
    // points just past the end of the field.
    auto name = [&](const char* what) {
        if (t.size() < 2 || !t[1].quoted)
            Fail(t.size() < 2 ? field.column + static_cast<int>(field.text.size()) : t[1].column,
                 std::string("expected the ") + what + "'s name in quotes");
        if (t[1].text.empty())
            Fail(t[1].column, "the name is empty");
        out.name = t[1].text;
        used = 2;
    };
    if (t[0].quoted) {
        Fail(t[0].column, "expected brigade, division, corps, side or battle before the name");
    } else if (word == "brigade") {
        // The quotes decide between the two forms: brigade "12" is a name, brigade 12 an index.
        if (t.size() >= 2 && t[1].quoted) {
            out.who = OrderWho::brigadeName;
            name("brigade");
        } else {
            if (t.size() < 2)
                Fail(field.column + static_cast<int>(field.text.size()),
                     "expected the brigade's number or its name in quotes");
            out.who = OrderWho::brigadeIndex;
            // This bounds the number only; it does not check that such a brigade exists.
            out.index = Number(t[1], 0, 65535, "the brigade's number");
            used = 2;
        }
    } else if (word == "division") {
        out.who = OrderWho::division;
        name("division");
    } else if (word == "corps") {
        out.who = OrderWho::corps;
        name("corps");
    } else if (word == "side") {
        if (t.size() < 2 || (t[1].text != "union" && t[1].text != "confederate") || t[1].quoted)
            Fail(t.size() < 2 ? field.column + static_cast<int>(field.text.size()) : t[1].column,
                 "expected the side, union or confederate");
        out.who = OrderWho::side;
        out.index = t[1].text == "union" ? SIDE_UNION : SIDE_CONFEDERATE;
        used = 2;
    } else if (word == "battle") {
        out.who = OrderWho::battle;
    } else {
        Fail(t[0].column, "expected brigade, division, corps, side or battle, not \"" + word + "\"");
    }
    if (t.size() > used)
        Fail(t[used].column, "unexpected \"" + t[used].text + "\" after whom the line orders");
}

void LineReader::ReadOrder(const Field& field, OrderScriptLine& out) const
{
    const std::vector<Token> t = Tokens(field);
    out.orderColumn = t[0].column;
    const std::string& word = t[0].text;
    const int endColumn = field.column + static_cast<int>(field.text.size());
    std::size_t at = 1;
    // Hands out the next token and moves on, or fails at the end of the field naming what was
    // expected. The reference points into t, which is not changed after it is built.
    auto next = [&](const char* what) -> const Token& {
        if (at >= t.size())
            Fail(endColumn, std::string("expected ") + what);
        return t[at++];
    };
    // Called first by the orders meant for brigades, so a line for battle is refused before its
    // arguments are read. Brigade, division, corps and side all pass.
    auto brigades = [&] {
        if (out.who == OrderWho::battle)
            Fail(out.orderColumn, "the battle takes speed and answer; an order to brigades names them");
    };

    if (t[0].quoted) {
        Fail(t[0].column, "expected the order, not a name");
    } else if (word == "march") {
        brigades();
        out.kind = ScriptOrderKind::march;
        // The word cell switches all waypoints of the march from board points to cells; the two
        // forms cannot be mixed on a line.
        const bool cells = at < t.size() && t[at].text == "cell" && !t[at].quoted;
        if (cells)
            ++at;
        while (at < t.size() && !(t[at].text == "formation" && !t[at].quoted)) {
            const Token& p = t[at++];
            // Tested before the point is read, so the fault falls on the first waypoint too many.
            if (static_cast<int>(out.waypoints.size()) == kMaxWaypoints)
                Fail(p.column, "a march has at most " + std::to_string(kMaxWaypoints) + " waypoints");
            if (cells) {
                const Point cell = Pair(p, BOARD_COLUMNS - 1, BOARD_ROWS - 1, "the cell column,row");
                // A cell becomes the board point at its middle: its left or top edge plus half a
                // cell. The waypoints are thus in board points whichever form was written.
                out.waypoints.push_back(
                    {cell.x * CELL_SIZE + CELL_SIZE / 2, cell.y * CELL_SIZE + CELL_SIZE / 2});
            } else {
                out.waypoints.push_back(Pair(p, BOARD_WIDTH - 1, BOARD_HEIGHT - 1, "the board point x,y"));
            }
        }
        if (out.waypoints.empty())
            Fail(at < t.size() ? t[at].column : endColumn, cells
                                                               ? "expected the cell column,row to march to"
                                                               : "expected the board point x,y to march to");
        // The loop ends either at the word formation or at the end of the field, so a token left
        // here is that word; it is skipped and its number read.
        if (at < t.size()) {
            ++at;
            out.formation = Number(next("the formation, 0 to 2"), 0, kFormationCount - 1, "the formation");
        }
    } else if (word == "engage") {
        brigades();
        out.kind = ScriptOrderKind::engage;
        out.value = Number(next("the engagement order, 0 to 3"), 0, kEngagementOrderCount - 1,
                           "the engagement order");
    } else if (word == "disengage") {
        brigades();
        out.kind = ScriptOrderKind::disengage;
        out.value = Number(next("the disengagement order, 0 to 2"), 0, kDisengagementOrderCount - 1,
                           "the disengagement order");
    } else if (word == "entrench") {
        brigades();
        out.kind = ScriptOrderKind::entrench;
    } else if (word == "aim") {
        brigades();
        out.kind = ScriptOrderKind::aim;
        out.target = Pair(next("the board point x,y to aim at"), BOARD_WIDTH - 1, BOARD_HEIGHT - 1,
                          "the board point x,y");
        // The two options may come in either order or be left out. One that is already set no
        // longer matches its branch and falls to the last, which refuses the repeat.
        while (at < t.size()) {
            const Token& option = t[at++];
            if (option.text == "inclination" && !option.quoted && !out.inclination) {
                out.inclination =
                    Number(next("the inclination, 0 to 100"), 0, kMaxInclination, "the inclination");
            } else if (option.text == "ammunition" && !option.quoted && !out.ammunition) {
                out.ammunition =
                    Number(next("the ammunition, 0 to 3"), 0, kAmmunitionTypeCount - 1, "the ammunition");
            } else {
                Fail(option.column,
                     "expected inclination or ammunition (each once), not \"" + option.text + "\"");
            }
        }
    } else if (word == "fire") {
        brigades();
        out.kind = ScriptOrderKind::fire;
        const Token& how = next("open or cease");
        if (how.quoted || (how.text != "open" && how.text != "cease"))
            Fail(how.column, "expected open or cease, not \"" + how.text + "\"");
        out.value = how.text == "open" ? 1 : 0;
    } else if (word == "answer" || word == "speed") {
        // The reverse of the check for brigades: these two orders go with battle alone, and the
        // fault points at the WHO field rather than the order.
        if (out.who != OrderWho::battle)
            Fail(out.whoColumn, "the " + word + " is the battle's: write battle for whom the line orders");
        if (word == "answer") {
            out.kind = ScriptOrderKind::answer;
            const Token& how = next("yes or no");
            if (how.quoted || (how.text != "yes" && how.text != "no"))
                Fail(how.column, "expected yes or no, not \"" + how.text + "\"");
            out.value = how.text == "yes" ? 1 : 0;
        } else {
            out.kind = ScriptOrderKind::speed;
            out.value =
                Number(next("the speed, 1 Turbo to 5 Gradual"), SPEED_TURBO, SPEED_GRADUAL, "the speed");
        }
    } else {
        Fail(t[0].column,
             "expected march, engage, disengage, entrench, aim, fire, answer or speed, not \"" + word + "\"");
    }
    // Catches extra words for every order, such as one after entrench, which takes no argument.
    if (at < t.size())
        Fail(t[at].column, "unexpected \"" + t[at].text + "\" after the order");
}

}  // namespace

// Returns the orders that could be read even when other lines had faults, so a caller must look at
// faults before treating the script as whole. Faults are appended; those already in the list stay.
std::vector<OrderScriptLine> ParseOrderScript(std::string_view text, std::vector<OrderScriptFault>& faults)
{
    std::vector<OrderScriptLine> lines;
    std::optional<CBattleTime> previous;
    int number = 0;
    std::size_t start = 0;
    // A newline at the end of the text adds no further empty line, since start then equals the
    // size. Without one, start goes one past the size and the loop ends too.
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos)
            stop = text.size();
        std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        // Blank and comment lines count towards the limit as well, since numbers follow the lines
        // of the text. Reading stops here with a fault that has no column.
        if (++number > kMaxOrderScriptLines) {
            faults.push_back(
                {number, 0, "a script has at most " + std::to_string(kMaxOrderScriptLines) + " lines"});
            break;
        }
        // Lets files with CR LF line ends through; left in place, the CR would be refused as a
        // control character.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        try {
            if (std::optional<OrderScriptLine> order = LineReader(line, number).Read(previous)) {
                // Moves on accepted orders only. After 10:00, a faulty line and then 9:00, the
                // last is still compared with 10:00.
                previous = order->when;
                lines.push_back(std::move(*order));
            }
        } catch (const LineFault& fault) {
            faults.push_back({number, fault.column, fault.message});
        }
    }
    return lines;
}

std::vector<OrderScriptLine> ReadOrderScript(const std::string& path, std::vector<OrderScriptFault>& faults)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        faults.push_back({0, 0, std::string("cannot be read: ") + std::strerror(errno)});
        return {};
    }
    // One byte more than the limit, so that a file of exactly the limit can be told from a larger
    // one without reading the rest.
    std::string text(kMaxOrderScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case, so
    // only bad is tested here.
    if (in.bad()) {
        faults.push_back({0, 0, "cannot be read"});
        return {};
    }
    // Cuts off the zero bytes the file did not fill; they would otherwise be read as control
    // characters.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxOrderScriptBytes) {
        faults.push_back({0, 0, "is larger than " + std::to_string(kMaxOrderScriptBytes) + " bytes"});
        return {};
    }
    return ParseOrderScript(text, faults);
}

// Builds the file:line:column form, as in orders.txt:12:7: message. A column of 0 is left out, and
// a line of 0, used for faults of the whole file, leaves out both.
std::string FaultText(const std::string& file, const OrderScriptFault& fault)
{
    std::string text = file;
    if (fault.line > 0) {
        text += ":" + std::to_string(fault.line);
        if (fault.column > 0)
            text += ":" + std::to_string(fault.column);
    }
    return text + ": " + fault.message;
}

}  // namespace brvtool
