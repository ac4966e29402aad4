/*
 * Turns a text description of a battlefield into checked features, and those into a grid of cells
 * with terrain, movement cost, defence and zone. The reader fills one Land line by line, then
 * checks the rules, names, crossings and zone numbers that only the whole text can settle.
 * Rasterising samples that Land cell by cell and refuses maps whose zones or passable cells do not
 * hang together, relying on the reader's checks having passed. Hills, roads and crossings all rest
 * on the same distance helpers. Problems found in either stage are thrown as DataError with the
 * file and a line.
 */
#include "core/board/land.h"

#include "core/toolkit/data_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace land {

namespace {

// ---- geometry -------------------------------------------------------------------------

double SegmentDistance(double px, double py, Point a, Point b)
{
    // Projects the point onto the line through a and b, then clamps t so that the nearest point
    // stays on the segment. For the point (5,3) and the segment (0,0)-(4,0), t is 20/16 = 1.25,
    // clamped to 1, and the distance is measured to (4,0). A segment of no length would divide by
    // zero, so t is 0 and the distance to a results.
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((px - a.x) * dx + (py - a.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    double qx = a.x + t * dx - px, qy = a.y + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

double PolylineDistance(double px, double py, const std::vector<Point>& line)
{
    // A single point has no segment to measure, but a height may have a spine of just one point
    // and is then a round hill. An empty line falls through the loop and returns infinity, so it
    // is near nothing.
    if (line.size() == 1)
        return std::hypot(px - line[0].x, py - line[0].y);
    double best = INFINITY;
    for (std::size_t i = 1; i < line.size(); ++i)
        best = std::min(best, SegmentDistance(px, py, line[i - 1], line[i]));
    return best;
}

bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    // The cross product's sign tells on which side of the line o-p the point q lies. The segments
    // cross when each has its ends on opposite sides of the other. Zero means a touch or a shared
    // line and is not counted as crossing; SegmentSquareDistance catches those contacts by its
    // distance measurements.
    auto side = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    double d1 = side(cx, cy, dx, dy, ax, ay), d2 = side(cx, cy, dx, dy, bx, by);
    double d3 = side(ax, ay, bx, by, cx, cy), d4 = side(ax, ay, bx, by, dx, dy);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Distance from a segment to the square [x0, x1] x [y0, y1]; 0 when they meet.
double SegmentSquareDistance(Point a, Point b, double x0, double y0, double x1, double y1)
{
    auto inside = [&](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    if (inside(a.x, a.y) || inside(b.x, b.y))
        return 0;
    // With both ends outside, the segment can still pass through the square, and then it must
    // cross an edge or run through corners.
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        const double* p = corners[i];
        const double* q = corners[(i + 1) % 4];
        if (SegmentsCross(a.x, a.y, b.x, b.y, p[0], p[1], q[0], q[1]))
            return 0;
    }
    // For shapes that do not meet, the shortest gap starts at a corner of the square or at an end
    // of the segment, so these six distances are enough. A segment exactly along the square's
    // diagonal crosses no edge by the strict test, but its distance to a corner comes out as 0
    // here.
    double best = INFINITY;
    for (const auto& c : corners)
        best = std::min(best, SegmentDistance(c[0], c[1], a, b));
    auto pointSquare = [&](Point p) {
        // Of the three values at most one is positive: the gap to the left edge, none, or the gap
        // to the right edge. With x = 20 and a square from 8 to 16 they are -12, 0 and 4, so dx is
        // 4.
        double dx = std::max({x0 - p.x, 0.0, p.x - x1});
        double dy = std::max({y0 - p.y, 0.0, p.y - y1});
        return std::hypot(dx, dy);
    };
    return std::min({best, pointSquare(a), pointSquare(b)});
}

double Smoothstep(double t)
{
    // Runs from 0 to 1 with a level start and end, so a slope joins crest and plain without a
    // kink: 0.25 gives 0.15625 and 0.5 gives 0.5. It expects t within 0..1, which ElevationAt
    // ensures.
    return t * t * (3 - 2 * t);
}

// ---- reading --------------------------------------------------------------------------

class Reader
{
public:
    Reader(std::string_view text, const std::string& file) : m_text(text), m_file(file) {}

    Land Read();

private:
    [[noreturn]] void Fail(const std::string& message) const { throw DataError(m_file, m_line, message); }

    // Only a view: the text must outlive the reader.
    std::string_view m_text;
    std::string m_file;
    // The line Fail reports. It follows the line being read, goes back to a feature's first line
    // when its points are counted, and is 0 for problems of the file as a whole.
    int m_line = 0;
    Land m_land;

    // Words of the current keyword line, consumed from the front.
    std::vector<std::string> m_words;
    std::size_t m_next = 0;

    bool More() const { return m_next < m_words.size(); }
    std::string Word(const char* what);
    int Int(const char* what);
    Point PointWord(const std::string& word);
    static bool LooksLikePoint(const std::string& word) { return word.find(',') != std::string::npos; }

    void KeywordLine(const std::string& keyword);
    void Rule(bool move);
    // Reads "key value" pairs and points from the rest of the line.
    void Attributes(const std::map<std::string, int*>& ints, std::vector<Point>* points,
                    std::optional<Point>* label, std::function<bool(const std::string&)> extra = {});

    // Points into the newest element of one of m_land's lists, and is null when the last keyword
    // takes no continuation lines. Growing that list could move the element, so CloseFeature has
    // to null this before the next feature is stored.
    std::vector<Point>* m_points = nullptr;   // where continuation lines go
    int m_featureLine = 0;
    std::size_t m_minPoints = 0;
    std::string m_featureWhat;
    void CloseFeature();

    // Rules met so far. They serve twice: to refuse a repeated rule while reading and to find a
    // missing one at the end.
    std::set<std::string> m_moveSeen, m_defenseSeen;
    bool m_levelsSeen = false;
};

std::string Reader::Word(const char* what)
{
    if (!More())
        Fail(std::string("missing ") + what);
    return m_words[m_next++];
}

int Reader::Int(const char* what)
{
    std::string word = Word(what);
    auto value = ParseWholeInt(word);
    if (!value)
        Fail(std::string(what) + " \"" + word + "\" is not a whole number");
    return static_cast<int>(*value);
}

Point Reader::PointWord(const std::string& word)
{
    std::size_t comma = word.find(',');
    // Without a comma, substr takes the whole word for x and y is left empty, so the word is
    // refused below rather than read as half a point.
    auto x = ParseWholeInt(std::string_view(word).substr(0, comma));
    auto y = comma == std::string::npos ? std::nullopt : ParseWholeInt(std::string_view(word).substr(comma + 1));
    if (!x || !y)
        Fail("\"" + word + "\" is not a point x,y");
    // The far edges 640 and 424 are accepted, so roads and outlines can reach the border. Such a
    // point lies one past the last cell, which is why code turning points into cells first clamps
    // to kWidth - 1 and kHeight - 1.
    if (*x < 0 || *x > kWidth || *y < 0 || *y > kHeight)
        Fail("point " + word + " lies off the map (0..640, 0..424)");
    return {static_cast<int>(*x), static_cast<int>(*y)};
}

void Reader::Attributes(const std::map<std::string, int*>& ints, std::vector<Point>* points,
                        std::optional<Point>* label, std::function<bool(const std::string&)> extra)
{
    // Each key in ints is required and may appear once, in whatever order. A label is optional
    // here, so a caller that needs one must test for it. The extra handler gets keys nobody else
    // knows; it reads its own value and returns true, or returns false to have the key reported as
    // unknown.
    std::set<std::string> seen;
    while (More()) {
        std::string word = Word("attribute");
        // Points are told apart by their comma before the duplicate test, so they may stand
        // between attributes and may repeat. In "width 12 10,20 30,40" the width becomes 12 and
        // two points are appended.
        if (LooksLikePoint(word)) {
            if (!points)
                Fail("a point is not expected here: " + word);
            points->push_back(PointWord(word));
            continue;
        }
        if (!seen.insert(word).second)
            Fail("\"" + word + "\" is given twice");
        if (auto it = ints.find(word); it != ints.end()) {
            *it->second = Int(word.c_str());
        } else if (word == "label" && label) {
            *label = PointWord(Word("label point"));
        } else if (!(extra && extra(word))) {
            Fail("unknown attribute \"" + word + "\"");
        }
    }
    for (const auto& [key, target] : ints)
        if (!seen.count(key))
            Fail("missing " + key);
}

void Reader::CloseFeature()
{
    // The count can be judged only when the feature is over, since indented lines may still add
    // points. By then m_line has moved on, so it is set back to make the message name the line the
    // feature began on.
    if (m_points && m_points->size() < m_minPoints) {
        m_line = m_featureLine;
        Fail(m_featureWhat + " needs at least " + std::to_string(m_minPoints) + " points");
    }
    m_points = nullptr;
}

void Reader::Rule(bool move)
{
    std::string key = Word("rule name");
    int value = Int("rule value");
    if (More())
        Fail("unexpected \"" + m_words[m_next] + "\" after the rule");
    Rules& r = m_land.rules;
    // The tables hold pointers to members rather than addresses, so one static copy works for the
    // Rules of whichever Land is being read.
    static const std::map<std::string, int Rules::*> moves = {
        {"MoveBase", &Rules::moveBase},     {"MoveHill", &Rules::moveHill}, {"MoveForest", &Rules::moveForest},
        {"MoveRiver", &Rules::moveRiver},   {"MoveRoad", &Rules::moveRoad}, {"Town", &Rules::moveTown},
        {"RoadOnHill", &Rules::roadOnHill}, {"HillStep", &Rules::moveHillStep}, {"Most", &Rules::moveMost}};
    static const std::map<std::string, int Rules::*> defenses = {
        {"Base", &Rules::defenseBase},
        {"Forest", &Rules::defenseForest},
        {"Town", &Rules::defenseTown},
        {"Crossing", &Rules::defenseCrossing}};
    const auto& table = move ? moves : defenses;
    auto it = table.find(key);
    int* target = it == table.end() ? nullptr : &(r.*(it->second));
    // The hill values sit in an array, which the tables of plain members cannot name. The digit
    // gives the index: for "Hill2", '2' - '1' is 1. The full comparison of the key comes first, so
    // the index stays within 0..2.
    if (!move && (key == "Hill1" || key == "Hill2" || key == "Hill3"))
        target = &r.defenseHill[key[4] - '1'];
    if (!target)
        Fail("unknown " + std::string(move ? "move" : "defense") + " rule \"" + key + "\"");
    if (!(move ? m_moveSeen : m_defenseSeen).insert(key).second)
        Fail("the rule " + key + " is given twice");
    *target = value;
}

void Reader::KeywordLine(const std::string& keyword)
{
    // Must come before m_featureLine changes, because the feature being closed is reported at its
    // own line.
    CloseFeature();
    m_featureLine = m_line;
    auto named = [&](const char* what) {
        std::string name = Word(what);
        if (name.empty())
            Fail(std::string(what) + " is empty");
        return name;
    };
    // Opens a feature for continuation lines. It has to be given the vector inside m_land, after
    // the push_back; the local object the attributes were read into has been moved from and is
    // about to go out of scope.
    auto feature = [&](std::vector<Point>& points, std::size_t minimum, std::string what) {
        m_points = &points;
        m_minPoints = minimum;
        m_featureWhat = std::move(what);
    };

    if (keyword == "levels") {
        auto& f = m_land.rules.levelFeet;
        for (int i = 0; i < 3; ++i)
            f[i] = Int("level height");
        if (More())
            Fail("levels takes three heights");
        // LevelAt takes the highest threshold reached by looking at them in order, which needs
        // them to rise. The first being above 0 keeps flat ground, with elevation 0, at level 0.
        if (!(0 < f[0] && f[0] < f[1] && f[1] < f[2]))
            Fail("the three levels must rise: 0 < level 1 < level 2 < level 3");
        m_levelsSeen = true;
    } else if (keyword == "move" || keyword == "defense") {
        Rule(keyword == "move");
    } else if (keyword == "height") {
        Height h;
        h.name = named("height name");
        h.line = m_line;
        Attributes({{"peak", &h.peak}, {"crest", &h.crest}, {"radius", &h.radius}}, &h.spine, &h.label);
        // A crest smaller than the radius also keeps the slope's divisor, radius - crest, above
        // zero in ElevationAt.
        if (h.peak <= 0 || h.radius <= 0 || h.crest < 0 || h.crest >= h.radius)
            Fail("a height needs peak > 0 and 0 <= crest < radius");
        m_land.heights.push_back(std::move(h));
        feature(m_land.heights.back().spine, 1, "height \"" + m_land.heights.back().name + "\"");
    } else if (keyword == "road") {
        Road road;
        road.name = named("road name");
        road.line = m_line;
        // The kind may be left out, in which case the road keeps the value a new Road starts with.
        // Returning false for other keys lets Attributes name the unknown word.
        Attributes({{"width", &road.width}}, &road.points, nullptr, [&](const std::string& key) {
            if (key != "kind")
                return false;
            std::string kind = Word("road kind");
            if (kind == "pike")
                road.kind = RoadKind::Pike;
            else if (kind == "road")
                road.kind = RoadKind::Road;
            else if (kind == "lane")
                road.kind = RoadKind::Lane;
            else
                Fail("road kind \"" + kind + "\" is not pike, road or lane");
            return true;
        });
        if (road.width <= 0)
            Fail("a road needs a width above 0");
        m_land.roads.push_back(std::move(road));
        feature(m_land.roads.back().points, 2, "road \"" + m_land.roads.back().name + "\"");
    } else if (keyword == "water") {
        Water water;
        water.name = named("water name");
        water.line = m_line;
        Attributes({{"width", &water.width}}, &water.points, nullptr);
        // Zero is allowed, unlike for roads: a water without width still takes the cells its line
        // touches, because the test in WaterTouchesCell is "at most half the width".
        if (water.width < 0)
            Fail("a water's width cannot be negative");
        m_land.waters.push_back(std::move(water));
        feature(m_land.waters.back().points, 2, "water \"" + m_land.waters.back().name + "\"");
    } else if (keyword == "ford" || keyword == "bridge") {
        Crossing c;
        c.kind = keyword == "ford" ? CrossingKind::Ford : CrossingKind::Bridge;
        c.name = named("crossing name");
        c.line = m_line;
        c.at = PointWord(Word("crossing point"));
        // One cell is the reach unless the line gives a radius. The radius is used twice: the
        // reader looks for water and road within it, and Rasterise opens the water cells whose
        // centres it covers.
        c.radius = kCellSize;
        Attributes({}, nullptr, nullptr, [&](const std::string& key) {
            if (key != "radius")
                return false;
            c.radius = Int("radius");
            if (c.radius <= 0)
                Fail("a crossing's radius must be above 0");
            return true;
        });
        // A crossing opens no feature, so m_points stays null and an indented line after it is an
        // error.
        m_land.crossings.push_back(std::move(c));
    } else if (keyword == "woods" || keyword == "town") {
        Area area;
        area.name = named("area name");
        area.line = m_line;
        Attributes({}, &area.outline, &area.label);
        auto& list = keyword == "woods" ? m_land.woods : m_land.towns;
        list.push_back(std::move(area));
        feature(list.back().outline, 3, keyword + " \"" + list.back().name + "\"");
    } else if (keyword == "place") {
        Place place;
        place.name = named("place name");
        place.line = m_line;
        place.at = PointWord(Word("place point"));
        if (More())
            Fail("unexpected \"" + m_words[m_next] + "\" after the place");
        m_land.places.push_back(std::move(place));
    } else if (keyword == "zone") {
        ZoneArea zone;
        zone.number = Int("zone number");
        zone.name = named("zone name");
        zone.line = m_line;
        // The zone's own label is a plain Point that cannot show whether it was set, so the value
        // passes through an optional and is demanded below.
        std::optional<Point> label;
        bool kindSeen = false;
        Attributes({}, &zone.outline, &label, [&](const std::string& key) {
            if (key != "kind")
                return false;
            static const std::map<std::string, ZoneKind> kinds = {{"open", ZoneKind::Open},
                                                                  {"hill", ZoneKind::Hill},
                                                                  {"wooded-hill", ZoneKind::WoodedHill},
                                                                  {"forest", ZoneKind::Forest},
                                                                  {"town", ZoneKind::Town}};
            std::string kind = Word("zone kind");
            auto it = kinds.find(kind);
            if (it == kinds.end())
                Fail("zone kind \"" + kind + "\" is not open, hill, wooded-hill, forest or town");
            zone.kind = it->second;
            kindSeen = true;
            return true;
        });
        if (!kindSeen)
            Fail("missing kind");
        if (!label)
            Fail("missing label");
        zone.label = *label;
        // Zones are told apart by number. Refusing duplicates here lets the error name this line;
        // gaps can be found only after the last zone and are left to Read.
        for (const auto& other : m_land.zones)
            if (other.number == zone.number)
                Fail("zone " + std::to_string(zone.number) + " is given twice");
        m_land.zones.push_back(std::move(zone));
        feature(m_land.zones.back().outline, 3, "zone " + std::to_string(m_land.zones.back().number));
    } else {
        Fail("unknown keyword \"" + keyword + "\"");
    }
}

template <class T>
void CheckUniqueNames(const std::vector<T>& list, const char* what, const std::string& file)
{
    // Throws directly instead of through Fail, so that the message carries the second item's own
    // line and not the reader's current one.
    std::set<std::string> names;
    for (const auto& item : list)
        if (!names.insert(item.name).second)
            throw DataError(file, item.line, std::string("there is already a ") + what + " named \"" + item.name + "\"");
}

Land Reader::Read()
{
    m_land.file = m_file;
    for (const DataLine& line : SplitDataLines(m_text)) {
        m_line = line.number;
        m_words = SplitWords(line, m_file);
        m_next = 0;
        if (m_words.empty())
            continue;
        // An indented line holds nothing but points for the feature above it. After a rule,
        // crossing or place there is no open feature, and the line is refused.
        if (line.indented) {
            if (!m_points)
                Fail("an indented line continues nothing; keywords start at the line's beginning");
            for (const auto& word : m_words)
                m_points->push_back(PointWord(word));
            continue;
        }
        std::string keyword = Word("keyword");
        KeywordLine(keyword);
    }
    // No keyword follows the last feature to close it, so its points are counted here.
    m_line = m_featureLine;
    CloseFeature();

    m_line = 0;
    if (!m_levelsSeen)
        Fail("missing \"levels\"");
    // No rule falls back on a default: each one has to be written in the file, or reading fails.
    for (const char* key :
         {"MoveBase", "MoveHill", "HillStep", "MoveForest", "MoveRiver", "MoveRoad", "Town", "RoadOnHill", "Most"})
        if (!m_moveSeen.count(key))
            Fail(std::string("missing the rule \"move ") + key + "\"");
    for (const char* key : {"Base", "Hill1", "Hill2", "Hill3", "Forest", "Town", "Crossing"})
        if (!m_defenseSeen.count(key))
            Fail(std::string("missing the rule \"defense ") + key + "\"");
    const Rules& r = m_land.rules;
    // A cost of 0 marks a cell that cannot be entered, so a plain road cell has to cost at least
    // 1.
    if (r.moveBase + r.moveRoad < 1)
        Fail("MoveBase + MoveRoad must leave a road a cost of at least 1");
    // With the check above, this makes Most at least 1, as std::clamp(cost, 1, Most) in MoveCost
    // requires. It also keeps bridges within the limit, since their cost is returned there without
    // that clamp.
    if (r.moveMost < r.moveBase + r.moveRoad)
        Fail("Most must be at least the cost of a road, MoveBase + MoveRoad");

    CheckUniqueNames(m_land.heights, "height", m_file);
    CheckUniqueNames(m_land.roads, "road", m_file);
    CheckUniqueNames(m_land.waters, "water", m_file);
    CheckUniqueNames(m_land.crossings, "crossing", m_file);
    CheckUniqueNames(m_land.woods, "wood", m_file);
    CheckUniqueNames(m_land.towns, "town", m_file);

    // Every crossing names the water it stands on and, for a bridge, the road it carries.
    for (Crossing& c : m_land.crossings) {
        double best = INFINITY;
        for (const Water& w : m_land.waters) {
            // Distance to the bank, not to the middle line: 5 points from the middle of a water 6
            // wide gives 2, and a crossing inside the band gets a negative value. The nearest
            // water within the radius wins, and the earlier one on a tie.
            double d = PolylineDistance(c.at.x, c.at.y, w.points) - w.width / 2.0;
            if (d < best && d <= c.radius) {
                best = d;
                c.water = w.name;
            }
        }
        if (c.water.empty())
            throw DataError(m_file, c.line, "\"" + c.name + "\" stands on no water");
        // Measured to the road's middle line, without its width. Fords are looked up too, but one
        // without a road is accepted and its road name stays empty.
        best = INFINITY;
        for (const Road& road : m_land.roads) {
            double d = PolylineDistance(c.at.x, c.at.y, road.points);
            if (d < best && d <= c.radius) {
                best = d;
                c.road = road.name;
            }
        }
        if (c.kind == CrossingKind::Bridge && c.road.empty())
            throw DataError(m_file, c.line, "bridge \"" + c.name + "\" carries no road");
    }
    if (m_land.zones.empty())
        Fail("the land has no zones");
    std::vector<int> numbers;
    for (const auto& z : m_land.zones)
        numbers.push_back(z.number);
    // Once sorted, number i + 1 must stand at index i: with 1, 2, 4 the test fails at index 2.
    // Numbering from 1 leaves 0 free to mean "no zone" in the raster.
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] != static_cast<int>(i) + 1)
            Fail("zones must be numbered 1 to " + std::to_string(numbers.size()) + " without gaps");
    // A member is not moved on return by itself, so this avoids copying the whole land. The reader
    // is spent afterwards.
    return std::move(m_land);
}

// ---- rasterising ----------------------------------------------------------------------

double CellCentre(int index)
{
    return index * kCellSize + kCellSize / 2.0;
}

bool WaterTouchesCell(const Water& water, int row, int column)
{
    // Tests the whole square, where woods, towns, roads and zones go by the cell's centre. A thin
    // stream would otherwise slip between centres and leave gaps to walk through.
    double x0 = column * kCellSize, y0 = row * kCellSize;
    double x1 = x0 + kCellSize, y1 = y0 + kCellSize;
    for (std::size_t i = 1; i < water.points.size(); ++i) {
        // A square the band only touches at a corner counts too, so that a water's cells
        // always meet side by side and nothing slips through them on a diagonal.
        if (SegmentSquareDistance(water.points[i - 1], water.points[i], x0, y0, x1, y1) <= water.width / 2.0)
            return true;
    }
    return false;
}

std::string CellText(int row, int column)
{
    return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

using CellSet = std::vector<std::uint8_t>;   // kRows * kColumns flags

// Cells reachable from `start` through cells where `member` holds, stepping to the four
// side neighbours.
CellSet Flood(int start, const std::function<bool(int)>& member)
{
    // Cells are numbered row by row: with 80 columns, cell 165 is row 2, column 5. The start is
    // marked without asking member, so callers have to pass a cell that belongs.
    CellSet seen(kRows * kColumns, 0);
    std::vector<int> todo{start};
    seen[start] = 1;
    while (!todo.empty()) {
        int cell = todo.back();
        todo.pop_back();
        int row = cell / kColumns, column = cell % kColumns;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& s : steps) {
            int r = row + s[0], c = column + s[1];
            // Checked before the index is formed, because column -1 of row 2 would come out as
            // 159, the last cell of row 1.
            if (r < 0 || r >= kRows || c < 0 || c >= kColumns)
                continue;
            int next = r * kColumns + c;
            if (!seen[next] && member(next)) {
                // Marked when queued and not when taken out, so a cell enters the list only once.
                seen[next] = 1;
                todo.push_back(next);
            }
        }
    }
    return seen;
}

std::uint16_t MoveCost(const Rules& r, const CellLand& cell, bool trees)
{
    // Cost 0 means the cell cannot be entered. The bridge test follows before anything else is
    // added up, so a cell with both a bridge and a ford counts as a bridge, and hill and river
    // cost nothing on it.
    if ((cell.terrain & kRiver) && !cell.ford && !cell.bridge)
        return 0;
    if (cell.bridge)
        return static_cast<std::uint16_t>(std::max(1, r.moveBase + r.moveRoad));
    // The first level costs moveHill and each further one adds moveHillStep: with 6 and 4, level 3
    // costs 6 + 4 * 2 = 14.
    int hill = cell.level == 0 ? 0 : r.moveHill + r.moveHillStep * (cell.level - 1);
    int cost = r.moveBase;
    // A road replaces the cost of woods and town and keeps only a percentage of the hill. With
    // base 10, road -4, hill 14 and roadOnHill 50, the cell costs 10 - 4 + 7 = 13. The division
    // drops fractions.
    if (cell.terrain & kRoad)
        cost += r.moveRoad + hill * r.roadOnHill / 100;
    else
        cost += hill + (trees ? r.moveForest : 0) + (cell.town ? r.moveTown : 0);
    if (cell.ford)
        cost += r.moveRiver;
    // The lower bound matters most: rules may be negative, and a sum of 0 would turn an open cell
    // into a barrier.
    return static_cast<std::uint16_t>(std::clamp(cost, 1, r.moveMost));
}

std::uint8_t Defense(const Rules& r, const CellLand& cell)
{
    // Water cells take the crossing value alone, whether or not they can be crossed, so a hill
    // beneath adds nothing.
    if (cell.terrain & kRiver)
        return static_cast<std::uint8_t>(std::clamp(r.defenseCrossing, 0, 100));
    // Hill, forest and town add up: base 10, Hill2 20 and Forest 15 give 45. The sum is held to
    // 0..100 at the end.
    int d = r.defenseBase + (cell.level > 0 ? r.defenseHill[cell.level - 1] : 0);
    if (cell.terrain & kTrees)
        d += r.defenseForest;
    if (cell.town)
        d += r.defenseTown;
    return static_cast<std::uint8_t>(std::clamp(d, 0, 100));
}

}  // namespace

double Land::ElevationAt(double x, double y) const
{
    double best = 0;
    // Overlapping hills are not summed; the highest one at the point counts, so two hills of 60
    // never make a ridge of 120.
    for (const Height& h : heights) {
        double d = PolylineDistance(x, y, h.spine);
        if (d >= h.radius)
            continue;
        // Level up to the crest distance, then falling to 0 at the radius. With peak 60, crest 10
        // and radius 30, a point 20 away has t = 0.5 and stands at 30.
        double t = d <= h.crest ? 0 : (d - h.crest) / (h.radius - h.crest);
        best = std::max(best, h.peak * (1 - Smoothstep(t)));
    }
    return best;
}

int Land::LevelAt(double x, double y) const
{
    double e = ElevationAt(x, y);
    int level = 0;
    // The last threshold reached wins, and reaching it exactly is enough: with 20, 40 and 60 feet,
    // an elevation of 40 is level 2.
    for (int i = 0; i < 3; ++i)
        if (e >= rules.levelFeet[i])
            level = i + 1;
    return level;
}

const Road* Land::FindRoad(std::string_view name) const
{
    // The result points into roads and is valid only while that vector is unchanged.
    for (const Road& road : roads)
        if (road.name == name)
            return &road;
    return nullptr;
}

namespace {

// The cells of a road that reaches the map's edge, in the order met walking in from the edge
// along its line; empty for a road that reaches no edge.
std::vector<Point> RoadCellsFromEdge(const Road& road)
{
    auto onEdge = [](Point p) { return p.x == 0 || p.y == 0 || p.x == kWidth || p.y == kHeight; };
    std::vector<Point> line = road.points;
    if (line.empty())
        return {};
    // The line has to start at the edge. When both ends touch it, the first point in the file is
    // the entrance; when only the last one does, the order is reversed.
    if (!onEdge(line.front()))
        std::reverse(line.begin(), line.end());
    if (!onEdge(line.front()))
        return {};
    // Walk in from the edge point by point, so that troops come on on the road itself even
    // where it leaves the map at a slant.
    std::vector<Point> cells;
    for (std::size_t i = 1; i < line.size(); ++i) {
        Point a = line[i - 1], b = line[i];
        double length = std::hypot(b.x - a.x, b.y - a.y);
        // Steps of one point are far smaller than a cell, so the walk meets the cells in marching
        // order.
        for (double d = 0; d <= length; d += 1) {
            double x = a.x + (b.x - a.x) * d / length, y = a.y + (b.y - a.y) * d / length;
            // A point on the far edge, such as x = 640, would give a column past the last one, so
            // it is pulled back to 639 first.
            int column = std::min(static_cast<int>(x), kWidth - 1) / kCellSize;
            int row = std::min(static_cast<int>(y), kHeight - 1) / kCellSize;
            Point cell{column, row};
            // Only the cell just before is compared, so a road that returns to a cell can list it
            // again. Cells the line merely clips are left out when RoadCovers does not count them
            // as road, which keeps this list in step with the raster's road flags.
            if ((cells.empty() || cells.back() != cell) && RoadCovers(road, row, column))
                cells.push_back(cell);
        }
    }
    return cells;
}

Point CentreOfCell(Point cell)
{
    // Here x is a column and y a row, and the result is in map points: with 8-point cells, column
    // 0 and row 5 become (4, 44).
    return Point{cell.x * kCellSize + kCellSize / 2, cell.y * kCellSize + kCellSize / 2};
}

}  // namespace

std::optional<Point> Land::EntryPoint(std::string_view roadName) const
{
    const Road* road = FindRoad(roadName);
    // An unknown road and, below, a road that reaches no edge give the same empty answer, so the
    // caller cannot tell them apart.
    if (!road)
        return std::nullopt;
    std::vector<Point> cells = RoadCellsFromEdge(*road);
    if (cells.empty())
        return std::nullopt;
    return CentreOfCell(cells.front());
}

std::vector<Point> Land::ColumnOnRoad(std::string_view roadName, int count) const
{
    const Road* road = FindRoad(roadName);
    if (!road || count <= 0)
        return {};
    std::vector<Point> picked;   // cells, the tail first
    for (Point cell : RoadCellsFromEdge(*road)) {
        if (static_cast<int>(picked.size()) == count)
            break;
        // A road that winds back on itself must not bring a piece beside one already placed.
        bool clear = std::all_of(picked.begin(), picked.end(), [&](Point p) {
            // The larger of the two offsets must be 2 or more, so at least one free cell lies
            // between pieces, diagonals included. On a straight road through columns 0 to 4, a
            // count of 2 picks columns 0 and 2.
            return std::max(std::abs(p.x - cell.x), std::abs(p.y - cell.y)) >= 2;
        });
        if (clear)
            picked.push_back(cell);
    }
    // Picking began at the edge, where the tail stands, so the order is turned round to put the
    // head first. A short road yields fewer points than asked for.
    std::vector<Point> column;
    for (auto it = picked.rbegin(); it != picked.rend(); ++it)
        column.push_back(CentreOfCell(*it));
    return column;
}

Land ReadLand(std::string_view text, const std::string& file)
{
    return Reader(text, file).Read();
}

Land LoadLand(const std::string& path)
{
    // Messages carry the bare file name, not the folder it was read from.
    std::string name = std::filesystem::path(path).filename().string();
    return ReadLand(ReadDataFile(path, name), name);
}

bool RoadCovers(const Road& road, int row, int column)
{
    // Half a cell is the least reach, so that a narrow lane still marks cells whose centres its
    // line misses slightly. With 8-point cells a width of 4 reaches 4 points to each side, and a
    // width of 12 reaches 6.
    return PolylineDistance(CellCentre(column), CellCentre(row), road.points) <=
           std::max(kCellSize / 2.0, road.width / 2.0);
}

bool PolygonContains(const std::vector<Point>& polygon, double x, double y)
{
    // Counts the edges crossed by a ray going in the direction of growing x; an odd number means
    // inside. The outline closes by itself, since the last point is joined to the first.
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // Counting an end only when it lies strictly below the ray on the map makes a corner at
        // the ray's height count once for edges passing through it. It also skips horizontal
        // edges, which would divide by zero in the next step.
        if ((a.y > y) != (b.y > y)) {
            double cross = a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y);
            if (x < cross)
                inside = !inside;
        }
    }
    return inside;
}

LandRaster Rasterise(const Land& land)
{
    // The passes build on each other: terrain first, then crossings, which need the water flags,
    // then the road check, which needs the crossings, and then costs and defence, which need all
    // of these. Zones are assigned in that same pass and checked last. A failed check throws, so a
    // raster that is returned has passed them all.
    LandRaster raster;
    const Rules& rules = land.rules;
    raster.m_zoneCount = static_cast<int>(land.zones.size());
    std::vector<std::uint8_t> trees(kRows * kColumns, 0);

    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            CellLand& cell = raster.At(row, column);
            double x = CellCentre(column), y = CellCentre(row);
            cell.level = static_cast<std::uint8_t>(land.LevelAt(x, y));
            static const std::uint8_t hills[4] = {0, kHill1, kHill2, kHill3};
            cell.terrain = hills[cell.level];
            for (const Area& w : land.woods)
                if (PolygonContains(w.outline, x, y))
                    trees[row * kColumns + column] = 1;
            for (const Area& t : land.towns)
                if (PolygonContains(t.outline, x, y))
                    cell.town = true;
            for (const Road& road : land.roads)
                if (RoadCovers(road, row, column))
                    cell.terrain |= kRoad;
            for (const Water& water : land.waters)
                if (WaterTouchesCell(water, row, column))
                    cell.terrain |= kRiver;
            // Water removes town and trees from a cell but keeps its hill and road flags. The road
            // flag matters at a ford, where MoveCost charges the road's rate plus the river's.
            if (cell.terrain & kRiver) {
                cell.town = false;
                trees[row * kColumns + column] = 0;
            }
            if (trees[row * kColumns + column])
                cell.terrain |= kTrees;
        }
    }

    for (const Crossing& c : land.crossings) {
        bool any = false;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                CellLand& cell = raster.At(row, column);
                // Decided by the cell's centre, and only water cells change. Several cells may
                // open, which is what lets a crossing span a wide water.
                if (!(cell.terrain & kRiver) ||
                    std::hypot(CellCentre(column) - c.at.x, CellCentre(row) - c.at.y) > c.radius)
                    continue;
                any = true;
                if (c.kind == CrossingKind::Bridge) {
                    cell.bridge = true;
                    cell.terrain |= kRoad;
                } else {
                    cell.ford = true;
                }
            }
        }
        // The reader has found water within the radius, but that does not put a cell centre there.
        // Where four 8-point cells meet, the nearest centre is about 5.7 points away, so a radius
        // of 5 covers none.
        if (!any)
            throw DataError(land.file, c.line, "\"" + c.name + "\" covers no water cell; give it a larger radius");
    }

    for (const Road& road : land.roads) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const CellLand& cell = raster.At(row, column);
                // Runs after all crossings are in, so what remains is water a road would enter
                // with no way across.
                if (!(cell.terrain & kRiver) || cell.ford || cell.bridge)
                    continue;
                if (RoadCovers(road, row, column))
                    throw DataError(land.file, road.line,
                                    "road \"" + road.name + "\" meets water at " + CellText(row, column) +
                                        " without a bridge or ford");
            }
        }
    }

    int uncovered = -1;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            CellLand& cell = raster.At(row, column);
            cell.moveCost = MoveCost(rules, cell, trees[row * kColumns + column] != 0);
            cell.defense = Defense(rules, cell);
            double x = CellCentre(column), y = CellCentre(row);
            // Where outlines overlap, the zone that comes first in the file takes the cell, so the
            // order of zones matters.
            for (const ZoneArea& zone : land.zones) {
                if (PolygonContains(zone.outline, x, y)) {
                    cell.zone = static_cast<std::uint16_t>(zone.number);
                    break;
                }
            }
            // Only the first such cell in row order is kept for the message. Throwing is put off
            // until the zones have been checked for cells of their own.
            if (cell.zone == 0 && uncovered < 0)
                uncovered = row * kColumns + column;
        }
    }

    // A zone that lost all its cells to the zones before it is the likelier mistake behind
    // cells that no zone takes, so it is reported first.
    for (const ZoneArea& zone : land.zones) {
        bool any = std::any_of(raster.m_cells.begin(), raster.m_cells.end(),
                               [&](const CellLand& c) { return c.zone == zone.number; });
        if (!any)
            throw DataError(land.file, zone.line,
                            "zone " + std::to_string(zone.number) + " \"" + zone.name +
                                "\" has no cells (the zones before it take them all)");
    }
    if (uncovered >= 0)
        throw DataError(land.file, land.zones.front().line,
                        "the cell at " + CellText(uncovered / kColumns, uncovered % kColumns) + " lies in no zone");

    for (const ZoneArea& zone : land.zones) {
        // The check above has shown that the zone has a cell, so first is a valid start for the
        // flood.
        int first = -1, count = 0;
        for (int i = 0; i < kRows * kColumns; ++i) {
            if (raster.m_cells[i].zone == zone.number) {
                if (first < 0)
                    first = i;
                ++count;
            }
        }
        std::string name = "zone " + std::to_string(zone.number) + " \"" + zone.name + "\"";
        // A zone is whole when the flood from its first cell reaches as many cells as it owns.
        // Cells that meet only at a corner do not count as joined.
        CellSet reached = Flood(first, [&](int i) { return raster.m_cells[i].zone == zone.number; });
        int reachedCount = static_cast<int>(std::count(reached.begin(), reached.end(), 1));
        if (reachedCount != count) {
            for (int i = 0; i < kRows * kColumns; ++i)
                if (raster.m_cells[i].zone == zone.number && !reached[i])
                    throw DataError(land.file, zone.line,
                                    name + " falls apart: the cell at " + CellText(i / kColumns, i % kColumns) +
                                        " is cut off from the rest");
        }
        // The label may lie on the far edge, so it is clamped before the division. Its cell must
        // belong to this zone in the raster, not just lie within the drawn outline, since an
        // earlier zone may have taken it.
        int labelRow = std::min(zone.label.y, kHeight - 1) / kCellSize;
        int labelColumn = std::min(zone.label.x, kWidth - 1) / kCellSize;
        if (raster.At(labelRow, labelColumn).zone != zone.number)
            throw DataError(land.file, zone.line, name + ": the label point lies outside the zone's cells");
    }

    // Any cell that can be entered will do as the start: if the board is connected, the flood
    // reaches all the others from it.
    int start = -1;
    for (int i = 0; i < kRows * kColumns && start < 0; ++i)
        if (raster.m_cells[i].moveCost != 0)
            start = i;
    if (start < 0)
        throw DataError(land.file, 0, "no cell of the board can be entered");
    CellSet reached = Flood(start, [&](int i) { return raster.m_cells[i].moveCost != 0; });
    for (int i = 0; i < kRows * kColumns; ++i)
        if (raster.m_cells[i].moveCost != 0 && !reached[i])
            throw DataError(land.file, 0,
                            "the cell at " + CellText(i / kColumns, i % kColumns) +
                                " cannot be reached from the rest of the board; water cuts it off");
    return raster;
}

std::vector<Point> LandRaster::ZoneOutline(int zone) const
{
    // Walk the cell edges that have the zone on their right (clockwise on a map whose y grows
    // south) and keep the loop with the largest area: the outer edge, holes left out.
    auto in = [&](int row, int column) {
        return row >= 0 && row < kRows && column >= 0 && column < kColumns && At(row, column).zone == zone;
    };
    using Corner = std::pair<int, int>;   // (column, row) of a cell corner
    // A corner can begin two edges where cells of the zone touch only diagonally, so a plain map
    // would lose one.
    std::multimap<Corner, Corner> edges;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (!in(row, column))
                continue;
            // An edge is kept only where the neighbour is not in the zone, and the map's border
            // counts as such. The four directions together run clockwise round a lone cell, so
            // inner borders vanish and the rest link end to start.
            if (!in(row - 1, column))
                edges.insert({{column, row}, {column + 1, row}});
            if (!in(row, column + 1))
                edges.insert({{column + 1, row}, {column + 1, row + 1}});
            if (!in(row + 1, column))
                edges.insert({{column + 1, row + 1}, {column, row + 1}});
            if (!in(row, column - 1))
                edges.insert({{column, row + 1}, {column, row}});
        }
    }
    // Stays empty for a zone number that has no cells.
    std::vector<Corner> best;
    long bestArea = 0;
    while (!edges.empty()) {
        auto it = edges.begin();
        Corner start = it->first, from = it->first, to = it->second;
        edges.erase(it);
        std::vector<Corner> loop{start};
        while (to != start) {
            loop.push_back(to);
            // As many edges leave a corner as arrive at it, and finished loops take away equal
            // numbers, so an edge is still left here until the loop is back at its start.
            auto [lo, hi] = edges.equal_range(to);
            // Where two loops touch at a corner, turn right so each loop stays simple.
            auto pick = lo;
            int dx = to.first - from.first, dy = to.second - from.second;
            for (auto e = lo; e != hi; ++e) {
                int ex = e->second.first - to.first, ey = e->second.second - to.second;
                // Heading east (1,0), a turn south (0,1) gives 1 * 1 - 0 * 0 = 1, a right turn;
                // north gives -1. Without a right turn the first edge in the range is taken.
                if (dx * ey - dy * ex > 0) {   // right turn with y growing south
                    pick = e;
                    break;
                }
            }
            from = to;
            to = pick->second;
            edges.erase(pick);
        }
        // Adds up to twice the enclosed area, positive for clockwise loops: the corners (0,0),
        // (1,0), (1,1), (0,1) give 2. Holes run the other way and come out negative, so they never
        // beat the starting 0.
        long area = 0;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Corner& a = loop[i];
            const Corner& b = loop[(i + 1) % loop.size()];
            area += static_cast<long>(a.first) * b.second - static_cast<long>(b.first) * a.second;
        }
        if (area > bestArea) {
            bestArea = area;
            best = std::move(loop);
        }
    }
    std::vector<Point> outline;
    for (std::size_t i = 0; i < best.size(); ++i) {
        const Corner& prev = best[(i + best.size() - 1) % best.size()];
        const Corner& cur = best[i];
        const Corner& next = best[(i + 1) % best.size()];
        // Every cell side adds a corner, so those in the middle of a straight run are dropped: a
        // zone 10 cells wide and 1 high keeps 4 of its 22 corners. Corners on the far border are
        // then pulled in to 639 or 423, which are still points of the map.
        bool straight = (prev.first == cur.first && cur.first == next.first) ||
                        (prev.second == cur.second && cur.second == next.second);
        if (!straight)
            outline.push_back({std::min(cur.first * kCellSize, kWidth - 1),
                               std::min(cur.second * kCellSize, kHeight - 1)});
    }
    return outline;
}

}  // namespace land
