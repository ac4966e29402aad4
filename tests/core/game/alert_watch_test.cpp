// The battle's alerts: a brigade shattered once, and the Confederates gathering in the
// objective area at the marks the player is told of.

#include "core/game/alert_watch.h"
#include "core/game/brellhaven_doc.h"
#include "core/sim/battle_mgr.h"
#include "core/sim/standing.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

namespace {

class AlertWatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildTestGame(doc);
        // Everyone on the field, well away from the objective area, at full strength.
        for (std::size_t i = 0; i < doc.GetBrigades().GetSize(); ++i) {
            CBrigade& b = Brigade(i);
            b.SetOnBoard(1);
            b.SetPositions(Away(i), Away(i));
            b.SetInitialStrength(1000);
            b.SetStrength(1000);
        }
        watch.Reset(doc.GetBrigades());
    }
    CBrigade& Brigade(std::size_t i) { return *doc.GetBrigades()[i]; }
    static Point Away(std::size_t i) { return Point{8 * static_cast<int>(i % 50) + 4, 300 + static_cast<int>(i / 50) * 8}; }
    // Cell (row 10, column 56 + n % 20) and down: in the area, in its inner part.
    static Point InArea(int n) { return Point{8 * (56 + n % 20) + 4, 8 * (10 - n / 20) + 4}; }
    // What the step posted.
    std::vector<const CFieldNote*> Commit()
    {
        const std::size_t before = notes.GetNoteCount();
        watch.AfterCommit(doc.GetBrigades(), doc.GetBoard(), notes, nullptr);
        std::vector<const CFieldNote*> posted;
        for (std::size_t i = before; i < notes.GetNoteCount(); ++i)
            posted.push_back(&notes.GetNote(i));
        return posted;
    }

    CBrellhavenDoc doc;
    CFieldNotesList notes;
    CAlertWatch watch;
};

TEST(AlertWatchRule, ABrigadeIsShatteredUnderThirtyFivePercentOfItsMen)
{
    const struct
    {
        std::uint32_t strength, initial;
        bool shattered;
    } cases[] = {
        {34, 100, true}, {35, 100, false}, {349, 1000, true}, {350, 1000, false},
        {0, 1000, true}, {0, 0, false},    {65535, 200000, true}, {65535, 187242, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.strength) + " of " + std::to_string(c.initial));
        EXPECT_EQ(CAlertWatch::IsShattered(c.strength, c.initial), c.shattered);
    }
}

TEST_F(AlertWatch, AShatteredBrigadeIsToldOnceAndOnlyOnTheField)
{
    Brigade(5).SetStrength(340);
    Brigade(6).SetStrength(300);
    Brigade(6).SetOnBoard(0);  // gone: the rules tell of that
    const auto posted = Commit();
    ASSERT_EQ(posted.size(), 1u);
    const CFieldNote& alert = *posted[0];
    EXPECT_EQ(alert.GetUnit(), &Brigade(5));
    EXPECT_EQ(alert.GetCategory(), NOTE_WARNING);
    EXPECT_TRUE(alert.IsAlert());
    EXPECT_EQ(alert.GetKind(), kAlertShattered);
    EXPECT_EQ(alert.GetSound(), kAlertSound);
    EXPECT_EQ(alert.GetText(), "Shattered:  " + Brigade(5).GetName() + " (34% of its men left)");

    Brigade(5).SetStrength(200);
    EXPECT_TRUE(Commit().empty());

    // A game opened with shattered brigades tells of none of them again.
    Brigade(7).SetStrength(100);
    watch.Reset(doc.GetBrigades());
    EXPECT_TRUE(Commit().empty());
}

TEST_F(AlertWatch, TheConfederatesInTheObjectiveAreaAreToldAtTheFirstAndEveryFifth)
{
    // Confederate brigades come in one a step; a Union brigade in the area counts for nothing.
    Brigade(2).SetPositions(InArea(39), InArea(39));
    std::vector<int> toldAt;
    for (int n = 0; n < 21; ++n) {
        CBrigade& b = Brigade(static_cast<std::size_t>(kFirstConfederateBrigade + n));
        b.SetPositions(InArea(n), InArea(n));
        const auto posted = Commit();
        if (!posted.empty()) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0]->GetUnit(), &b);
            EXPECT_EQ(posted[0]->GetKind(), kAlertObjective);
            toldAt.push_back(n + 1);
        }
        // The count the alerts go by is the assessment's.
        SideStats u, c;
        EXPECT_EQ(doc.GetBattleMgr().GatherFacts(doc.GetBrigades(), doc.GetBoard(), 0, u, c).inObjective, n + 1);
    }
    EXPECT_EQ(toldAt, (std::vector<int>{1, 5, 10, 15, 20}));
    EXPECT_NE(notes.GetNote(1).GetText().find("(5 of the 20 Confederate brigades"), std::string::npos)
        << notes.GetNote(1).GetText();
}

TEST_F(AlertWatch, AMarkLeftAndReachedAgainIsToldAgainByTheBrigadeThatCameIn)
{
    for (int n = 0; n < 4; ++n) {
        CBrigade& b = Brigade(static_cast<std::size_t>(kFirstConfederateBrigade + n));
        b.SetPositions(InArea(n), InArea(n));
    }
    ASSERT_EQ(Commit().size(), 1u);  // the first
    // Two at once, passing five: told once, naming the later one.
    for (int n = 4; n < 6; ++n) {
        CBrigade& b = Brigade(static_cast<std::size_t>(kFirstConfederateBrigade + n));
        b.SetPositions(InArea(n), InArea(n));
    }
    auto posted = Commit();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetUnit(), &Brigade(kFirstConfederateBrigade + 5));
    // Back to four, then a fifth again.
    for (int n = 4; n < 6; ++n) {
        CBrigade& b = Brigade(static_cast<std::size_t>(kFirstConfederateBrigade + n));
        b.SetPositions(Away(0), Away(0));
    }
    EXPECT_TRUE(Commit().empty());
    Brigade(kFirstConfederateBrigade + 9).SetPositions(InArea(9), InArea(9));
    posted = Commit();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetUnit(), &Brigade(kFirstConfederateBrigade + 9));
    // Standing still there changes nothing.
    EXPECT_TRUE(Commit().empty());
}

}  // namespace
