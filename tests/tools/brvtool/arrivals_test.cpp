// The reinforcements of the built battle: every brigade that comes later enters in a column on
// its road without landing on another piece, and marches to its division's assembly area
// behind its own side's lines.

#include "brvtool/scenario_build.h"

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/host/settings_store.h"
#include "core/units/battle_events.h"
#include "core/units/line_walk.h"
#include "core/toolkit/random.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

// The battle built from data/ into a folder of its own, and the three mornings as the game
// loads them.
struct BuiltBattle
{
    BuiltBattle() : data(brvtool::ReadBattleData(BRV_DATA_DIR))
    {
        brvtool::WriteBattleFiles(data, dir.Path().string());
        for (const char* name : brvtool::kScenarioFiles) {
            auto doc = std::make_unique<CBrellhavenDoc>();
            GameFileResult loaded = doc->LoadGame(dir / name);
            EXPECT_TRUE(loaded.ok) << name << ": " << loaded.detail;
            days.push_back(std::move(doc));
        }
    }

    brvtool::BattleData data;
    TempDir dir{"brv-arrivals"};
    std::vector<std::unique_ptr<CBrellhavenDoc>> days;
};

const BuiltBattle& Built()
{
    static const BuiltBattle built;
    return built;
}

// Pieces are drawn 16 points square: two overlap unless they stand that far apart in x or y.
bool Overlap(Point a, Point b)
{
    return std::abs(a.x - b.x) < 16 && std::abs(a.y - b.y) < 16;
}

brvtool::CellRef CellOf(Point p)
{
    return {p.y / CELL_SIZE, p.x / CELL_SIZE};
}

const brvtool::DivisionMarch& MarchOf(const CBrigade& b)
{
    const auto& march = Built().data.marches.at(b.GetDivisionIndex());
    EXPECT_TRUE(march.has_value()) << b.GetName();
    return *march;
}

// Where a brigade's march ends: the last waypoint of its path.
Point MarchEnd(const CBrigade& b)
{
    Point end = kNoPoint;
    for (Point p : b.GetPathSlots())
        if (p != kNoPoint)
            end = p;
    return end;
}

struct Scenario
{
    const char* name;
    std::size_t day;      // index into Built().days
    int arrivals;         // brigades still to come at its start
};

const Scenario kScenarios[] = {
    {"july1", 0, 111},
    {"july2", 1, 39},
    {"july3", 2, 0},
};

TEST(Arrivals, ColumnsOnTheRoadsAndMarchesToTheAssemblyAreas)
{
    const auto& built = Built();
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        const CBrellhavenDoc& doc = *built.days[s.day];
        const CWarGameBoard& board = doc.GetBoard();
        std::vector<const CBrigade*> coming, standing;
        for (const auto& b : doc.GetBrigades()) {
            if (b->IsOnBoard())
                standing.push_back(b.get());
            else if (b->IsPending())
                coming.push_back(b.get());
        }
        EXPECT_EQ(static_cast<int>(coming.size()), s.arrivals);

        // A column stands on its road with its last brigade where the road leaves the map.
        std::map<std::pair<std::string, std::int32_t>, std::vector<const CBrigade*>> columns;
        for (const brvtool::BrigadePlacement& p : built.data.scenarios[s.day].brigades)
            if (p.state == brvtool::BrigadeState::Pending)
                columns[{p.entry, p.arrival.GetTime()}].push_back(doc.GetBrigades().GetAt(static_cast<std::size_t>(p.brigade)));
        for (const auto& [key, column] : columns) {
            SCOPED_TRACE(key.first);
            const land::Point entry = *built.data.land.EntryPoint(key.first);
            int atTheEdge = 0;
            for (const CBrigade* b : column) {
                EXPECT_TRUE(board.GetCellAt(b->GetPoint(0))->GetTerrain() & TERRAIN_ROAD) << b->GetName();
                atTheEdge += b->GetPoint(0) == Point{entry.x, entry.y};
            }
            EXPECT_EQ(atTheEdge, 1);
        }

        for (const CBrigade* b : coming) {
            SCOPED_TRACE(b->GetName());
            // No two pieces that come onto the map in the same step stand on each other.
            for (const CBrigade* other : coming) {
                if (other != b && other->GetArrivalTime() == b->GetArrivalTime()) {
                    EXPECT_FALSE(Overlap(b->GetPoint(0), other->GetPoint(0))) << other->GetName();
                }
            }

            // The march: at most a piece's eight waypoints, on the map, passable all the way as
            // the brigade will walk it, and ending in the division's assembly area.
            Point path[CPlayingPiece::kPathSlots];
            const int waypoints = b->GetPath(path);
            ASSERT_GE(waypoints, 1);
            Point from = b->GetPoint(0);
            for (int k = 0; k < waypoints; ++k) {
                ASSERT_TRUE(IsOnMap(path[k]));
                const Point to = path[k];
                int water = 0;
                WalkLineCells(from.y / CELL_SIZE, from.x / CELL_SIZE, to.y / CELL_SIZE, to.x / CELL_SIZE,
                              [&](int r, int c) {
                                  water += board.GetCell(r, c)->GetMoveCost() == 0;
                                  return true;
                              });
                water += board.GetCellAt(to)->GetMoveCost() == 0;
                EXPECT_EQ(water, 0) << "from " << from.x << "," << from.y << " to " << to.x << "," << to.y;
                from = to;
            }
            EXPECT_TRUE(MarchOf(*b).InArea(CellOf(MarchEnd(*b))));

            // Its place there is its own: clear of every other newcomer's and of the troops
            // standing on the field this morning.
            for (const CBrigade* other : coming) {
                if (other != b) {
                    EXPECT_FALSE(Overlap(MarchEnd(*b), MarchEnd(*other))) << other->GetName();
                }
            }
            for (const CBrigade* other : standing) {
                EXPECT_FALSE(Overlap(MarchEnd(*b), other->GetPoint(0))) << other->GetName();
            }
        }
    }
}

// What a battle's arrivals met: pieces they landed on, and where the two sides stood when
// each division came up.
struct ArrivalRecord
{
    // The distances in cells from the middle of a division's assembly area to the nearest
    // of its own side on the field, the division aside, or the edge it came in by, and to
    // the nearest enemy.
    struct Lines
    {
        std::string division;
        double own = 1e9;
        double enemy = 1e9;
    };
    int arrivals = 0;
    std::vector<std::string> landedOn;
    std::vector<Lines> divisions;
};

class ArrivalWatch final : public IBattleEvents
{
public:
    ArrivalWatch(const CBrellhavenDoc& doc, ArrivalRecord& record) : m_doc(doc), m_record(record) {}

    void OnArrival(const CBrigade& b) override
    {
        ++m_record.arrivals;
        for (const auto& other : m_doc.GetBrigades())
            if (other.get() != &b && other->IsOnBoard() && Overlap(other->GetPoint(0), b.GetPoint(0)))
                m_record.landedOn.push_back(b.GetName() + " on " + other->GetName());
        if (m_seen.insert(b.GetDivisionIndex()).second)
            m_record.divisions.push_back(LinesFor(b));
    }

private:
    ArrivalRecord::Lines LinesFor(const CBrigade& b) const
    {
        const brvtool::DivisionMarch& march = MarchOf(b);
        const double row = (march.areaFrom.row + march.areaTo.row) / 2.0;
        const double column = (march.areaFrom.column + march.areaTo.column) / 2.0;
        ArrivalRecord::Lines lines;
        lines.division = m_doc.GetDivisions().GetAt(b.GetDivisionIndex())->GetName();
        lines.own = std::hypot(b.GetPoint(0).y / CELL_SIZE - row, b.GetPoint(0).x / CELL_SIZE - column);
        for (const auto& other : m_doc.GetBrigades()) {
            if (!other->IsOnBoard() || other->GetDivisionIndex() == b.GetDivisionIndex())
                continue;
            const Point p = other->GetPoint(0);
            const double d = std::hypot(p.y / CELL_SIZE - row, p.x / CELL_SIZE - column);
            double& nearest = other->GetSide() == b.GetSide() ? lines.own : lines.enemy;
            nearest = std::min(nearest, d);
        }
        return lines;
    }

    const CBrellhavenDoc& m_doc;
    ArrivalRecord& m_record;
    std::set<int> m_seen;
};

// Plays a built scenario headless, as the window timer would, to the evening of July 2, when
// the last reinforcements have long arrived.
ArrivalRecord PlayThroughTheArrivals(const std::string& file, int play, int side)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings scopedSettings(store);
    ResetPresentationRandom();

    ArrivalRecord record;
    {
        CBrellhavenDoc doc;
        doc.SetPlayOptions(PlayOptions{static_cast<std::uint16_t>(play), side, true, false});
        ArrivalWatch watch(doc, record);
        doc.SetEventListener(&watch);
        EXPECT_TRUE(doc.OnOpenDocument(file));
        doc.OnStart();
        const std::int32_t until = CBattleTime::FromFields(2000, 7, 2, 19, 0)->GetTime();
        CTimeMgr& clock = doc.GetClock();
        while (clock.GetTime() < until && clock.IsRunning())
            clock.OnTimer(clock.GetTimerId());
    }
    return record;
}

TEST(Arrivals, NoneLandsOnAnotherPieceAndEachDivisionGathersBehindItsLines)
{
    const struct Mode
    {
        const char* name;
        int play;
        int side;
    } modes[] = {
        {"historical", PLAY_HISTORICAL, SIDE_BOTH},
        {"free play as the Union", PLAY_FREE, SIDE_UNION},
        {"free play as the Confederacy", PLAY_FREE, SIDE_CONFEDERATE},
    };
    for (const Scenario& s : kScenarios) {
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(s.name) + ", " + m.name);
            const ArrivalRecord r = PlayThroughTheArrivals(Built().dir / (std::string(s.name) + ".brv"), m.play, m.side);
            EXPECT_EQ(r.arrivals, s.arrivals);
            for (const std::string& landing : r.landedOn)
                ADD_FAILURE() << "arrived on another piece: " << landing;
            // As history went, the lines are those of the battle; there each division gathers
            // on its own side of them, nearer its own troops or its own road than the enemy,
            // and beyond the reach of his rifles and case shot.
            if (m.play != PLAY_HISTORICAL)
                continue;
            for (const ArrivalRecord::Lines& l : r.divisions) {
                EXPECT_LT(l.own, l.enemy) << l.division;
                EXPECT_GE(l.enemy, 8.0) << l.division;
            }
        }
    }
}

}  // namespace
