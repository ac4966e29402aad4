#include "battle_fixture.h"
#include "host_fakes.h"

#include "core/game/arrival_notes.h"
#include "core/units/field_notes.h"
#include "core/game/road_names.h"
#include "core/units/division.h"

#include <sstream>

namespace {

class Arrivals : public BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        doc.GetScript() = CHistoricalScript();
        for (const char* name : {"Kelsall's Division", "Marlow's Division", "Pryce's Division"}) {
            auto division = std::make_unique<CDivision>();
            division->SetName(name);
            doc.GetDivisions().Add(std::move(division));
        }
        doc.GetRoads() = CRoadNames();
        std::istringstream roads("# row col name\n"
                                 "20  79  Stonegate Pike\n"
                                 "20  77  Stonegate Pike\n"
                                 "20  75  Stonegate Pike\n"
                                 "30  0   Ferrier Road\n");
        doc.GetRoads().Read(roads);
    }

    // A brigade still to come, due `minutes` after the start, at the centre of a cell and
    // marching to another.
    CInfBrigade& Coming(std::size_t index, int division, int row, int col, int minutes, Point to = Point{320, 160})
    {
        CInfBrigade& b = PlaceAt(index, row, col);
        b.SetOnBoard(0);
        b.SetPending(1);
        b.SetDivisionIndex(static_cast<std::uint16_t>(division));
        b.SetArrivalTime(kBattleStart.GetTime() + minutes * 60);
        b.SetPath(&to, 1);
        return b;
    }

    // The places PlaceAt fills before a brigade's index hold brigades that never come.
    void NobodyElseComes()
    {
        for (const auto& b : doc.GetBrigades()) {
            if (b->GetArrivalTime() == CPlayingPiece::kNewArrivalTime && !b->IsOnBoard()) {
                b->SetPending(0);
            }
        }
    }

    std::vector<CBrigade*> ArriveAt(int minutes)
    {
        return doc.GetBrigades().ActivateArrivals(doc, kBattleStart.GetTime() + minutes * 60, Board());
    }

    RecordingHost host;
};

TEST_F(Arrivals, NobodyComesOnOnTopOfAPieceAlreadyThere)
{
    // The head of a column whose place is taken moves up along its march, the brigade behind
    // it finds its own place clear, and one whose whole march is crowded takes the nearest
    // clear cell beside its place. Water is never a place to come on.
    CInfBrigade& standing = PlaceAt(0, 20, 70);
    PlaceAt(1, 30, 1);
    PlaceAt(2, 30, 3);
    Cell(20, 69).SetMoveCost(0);
    CInfBrigade& head = Coming(3, 0, 20, 70, 10, CentreOf(20, 60));
    CInfBrigade& next = Coming(4, 0, 20, 72, 10, CentreOf(20, 60));
    CInfBrigade& crowded = Coming(5, 1, 30, 2, 10, CentreOf(30, 1));
    CInfBrigade& later = Coming(6, 1, 40, 40, 20);

    const std::vector<CBrigade*> arrived = ArriveAt(10);
    EXPECT_EQ(arrived, (std::vector<CBrigade*>{&head, &next, &crowded}));
    EXPECT_EQ(head.GetPoint(0), CentreOf(20, 68)) << "two cells up the march, past the water";
    EXPECT_EQ(head.GetPoint(1), head.GetPoint(0));
    EXPECT_EQ(next.GetPoint(0), CentreOf(20, 72));
    EXPECT_EQ(crowded.GetPoint(0), CentreOf(28, 0)) << "the nearest cell two rows clear of both";
    EXPECT_EQ(standing.GetPoint(0), CentreOf(20, 70));
    EXPECT_TRUE(head.HasPath());
    EXPECT_FALSE(later.IsOnBoard());
}

struct NoteCase
{
    const char* what;
    std::uint16_t play;
    std::int32_t side;
    bool computerBoth;
    std::vector<std::string> texts;
};

TEST_F(Arrivals, ThePlayerHearsOfHisOwnTroopsComingUp)
{
    const std::string kelsall = "Arrived:  Kelsall's Division (3 brigades) on the Stonegate Pike";
    const std::string marlow = "Arrived:  Southern 67 (Marlow's Division) on the Ferrier Road";
    const std::string pryce = "Arrived:  Southern 68 (Pryce's Division)";
    const NoteCase cases[] = {
        {"historical play of both sides", PLAY_HISTORICAL, SIDE_BOTH, false, {kelsall, marlow, pryce}},
        {"historical play of the Union", PLAY_HISTORICAL, SIDE_UNION, false, {kelsall}},
        {"free play as the Union", PLAY_FREE, SIDE_UNION, false, {kelsall}},
        {"free play as the Confederacy", PLAY_FREE, SIDE_CONFEDERATE, false, {marlow, pryce}},
        {"the computer on both sides", PLAY_FREE, SIDE_BOTH, true, {}},
    };
    for (const NoteCase& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        doc.SetPlayOptions(PlayOptions{k.play, k.side, true, false});
        doc.SetComputerCommandsBoth(k.computerBoth);
        // Kelsall's three come up together in a column, a fourth of theirs later; Marlow's
        // and Pryce's each send one brigade, Pryce's off the roads.
        CInfBrigade& first = Coming(0, 0, 20, 75, 0);
        CInfBrigade& second = Coming(1, 0, 20, 77, 0);
        CInfBrigade& third = Coming(2, 0, 20, 79, 0);
        Coming(3, 0, 20, 79, 30);
        CInfBrigade& marlows = Coming(67, 1, 30, 0, 0);
        Coming(68, 2, 2, 2, 0);
        NobodyElseComes();

        doc.GetClock().SetArchivedState(1, kBattleStart.GetTime(), 0, kBattleStart.GetTime() + 3600, CLOCK_RUNNING);
        for (int tick = 0; tick < 12; ++tick)
            doc.GetClock().OnTimer(1);   // two steps at Normal speed; the arrivals come in the first

        const CFieldNotesList& notes = doc.GetFieldNotes();
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < notes.GetNoteCount(); ++i)
            texts.push_back(notes.GetNote(i).GetText());
        EXPECT_EQ(texts, k.texts);
        for (std::size_t i = 0; i < notes.GetNoteCount(); ++i) {
            const CFieldNote& note = notes.GetNote(i);
            EXPECT_EQ(note.GetCategory(), NOTE_INFORMATION);
            EXPECT_EQ(note.GetLayout(), NOTE_NUMBERED);
            EXPECT_EQ(note.GetNumber(), 1) << "the zone it came into";
            if (note.GetText() == kelsall) {
                EXPECT_EQ(note.GetUnit(), &first);
                EXPECT_EQ(note.GetGroup(), (std::vector<CPlayingPiece*>{&first, &second, &third}));
            } else if (note.GetText() == marlow) {
                EXPECT_EQ(note.GetGroup(), (std::vector<CPlayingPiece*>{&marlows}));
            }
        }
    }
}

TEST(RoadNames, ReadsTheTableAndKeepsWithinBounds)
{
    std::istringstream in("# the roads\n"
                          "27  0   Harlow Road\n"
                          "27  0   Quarry Lane\n"       // a cell keeps its first road
                          "0   79    Stonegate Pike  \n"
                          "53  10  Off The Map\n"
                          "-1  10  Off The Map\n"
                          "12  80  Off The Map\n"
                          "5   5   \n"                  // no name
                          "6   6\n");
    CRoadNames roads;
    roads.Read(in);
    EXPECT_EQ(roads.NameAt(Point{4, 220}), "Harlow Road");
    EXPECT_EQ(roads.NameAt(Point{636, 4}), "Stonegate Pike");
    EXPECT_EQ(roads.NameAt(Point{44, 44}), "");
    EXPECT_EQ(roads.NameAt(Point{-1, 220}), "");
    EXPECT_EQ(roads.NameAt(Point{700, 220}), "");
    EXPECT_EQ(roads.GetCount(), 3u) << "the refused lines' names are not kept";

    // A table with more roads than a field has stops taking new names.
    std::ostringstream many;
    for (std::size_t i = 0; i < CRoadNames::kMaxRoads + 10; ++i)
        many << (i % 53) << "   " << (i / 53) << "   Road " << i << "\n";
    std::istringstream manyIn(many.str());
    CRoadNames crowded;
    crowded.Read(manyIn);
    EXPECT_EQ(crowded.GetCount(), CRoadNames::kMaxRoads);
    EXPECT_EQ(crowded.NameAt(Point{4, 4}), "Road 0");
    EXPECT_EQ(crowded.NameAt(Point{8 * 1 + 4, 8 * 20 + 4}), "");   // the 74th line's road was refused
}

}  // namespace
