// The field notes of a built battle: repeated reports fold, the alerts come, the log of what
// happened hears every report as the rules made it and none of the alerts, and the Standing
// shows the very figures each assessment weighed.

#include "brvtool/battle_report.h"
#include "brvtool/scenario_build.h"

#include "core/game/alert_watch.h"
#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/settings_store.h"
#include "core/sim/assessment_rules.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/random.h"
#include "core/units/combat_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// What the assessment weighs, counted here from the positions and the side statistics.
AssessmentFacts CountedFacts(const CBrellhavenDoc& doc)
{
    // Counted without asking the Standing or the assessment for their figures, so that the two can
    // be compared as independent results.
    AssessmentFacts f;
    const CBrigadeList& brigades = doc.GetBrigades();
    // Union brigades come before this index and are left out: only Confederates count towards the
    // objective.
    for (std::size_t i = kFirstConfederateBrigade; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        const Point p = b.GetPoint(0);
        // The position has to be on the map before it is divided into a cell below; a brigade off
        // the board holds nothing.
        if (!b.IsOnBoard() || !IsOnMap(p))
            continue;
        const int row = p.y / CELL_SIZE;
        const int column = p.x / CELL_SIZE;
        // The inner area lies within the outer one, so its count can't exceed the other. At column
        // 54, row 13 adds to both counts, row 14 to the outer one alone, and row 26 to neither.
        if (column >= 54 && row <= 25) {
            ++f.inObjective;
            f.inInnerObjective += row <= 13 ? 1 : 0;
        }
    }
    const SideStats u = doc.GetSideStats(SIDE_UNION);
    const SideStats c = doc.GetSideStats(SIDE_CONFEDERATE);
    f.unionCasualties = u.m_casualties;
    f.unionPercent = u.m_casualtyPercent;
    f.confederateCasualties = c.m_casualties;
    f.confederatePercent = c.m_casualtyPercent;
    return f;
}

TEST(FieldNotesBattle, TheSecondDayFoldsItsRetreatsTellsItsAlertsAndKeepsTheLogAsItWas)
{
    // Declared before the scope that uses it, so it is destroyed after it.
    host::CMemorySettingsStore store;
    host::ScopedSettings scopedSettings(store);
    ResetPresentationRandom();
    TempDir dir{"brv-notes-battle"};
    brvtool::WriteBattleFiles(brvtool::ReadBattleData(BRV_DATA_DIR), dir.Path().string());

    CBrellhavenDoc doc;
    doc.SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_UNION, true, false});
    std::ostringstream events;
    brvtool::CEventLog log(doc, &events);
    // Both hooks are set before the document opens, so that whatever is reported from then on
    // reaches the log.
    doc.SetEventListener(&log);
    doc.GetFieldNotes().AddObserver(&log);
    ASSERT_TRUE(doc.OnOpenDocument(dir / "july2.brv"));
    doc.OnSpeed(1);
    doc.OnStart();
    const std::int32_t until = CBattleTime::FromFields(2000, 7, 2, 19)->GetTime();
    CTimeMgr& clock = doc.GetClock();
    int looks = 0;
    // The clock can also stop before 7 PM; the time check after the loop then fails the test
    // instead of accepting a shorter battle.
    while (clock.GetTime() < until && clock.IsRunning()) {
        clock.OnTimer(clock.GetTimerId());
        // Between looks the brigades go on moving while the Standing may still show the last look,
        // so only ticks that bring the counter to 0 are compared.
        if (doc.GetBattleMgr().GetCheckCounter() != 0)
            continue;
        // A look was taken this tick: the Standing shows what it weighed.
        ++looks;
        const Standing s = doc.GetStanding();
        const AssessmentFacts counted = CountedFacts(doc);
        ASSERT_EQ(s.time, clock.GetTime());
        ASSERT_EQ(s.facts.inObjective, counted.inObjective);
        ASSERT_EQ(s.facts.inInnerObjective, counted.inInnerObjective);
        ASSERT_EQ(s.facts.unionCasualties, counted.unionCasualties);
        ASSERT_EQ(s.facts.confederateCasualties, counted.confederateCasualties);
        ASSERT_EQ(s.facts.unionPercent, counted.unionPercent);
        ASSERT_EQ(s.facts.confederatePercent, counted.confederatePercent);
        // The rules are run again on the counted facts, and the verdict must agree both ways:
        // decided when they say so, and undecided otherwise.
        ASSERT_EQ(s.verdict == StandingVerdict::Decided, DecideBattle(counted).decided);
    }
    doc.GetFieldNotes().RemoveObserver(&log);
    doc.SetEventListener(nullptr);
    // Turbo gives a minute a tick, the assessment looks every twentieth: some 33 looks.
    EXPECT_GE(clock.GetTime(), until);
    EXPECT_GT(looks, 30);

    const CFieldNotesList& notes = doc.GetFieldNotes();
    int folded = 0, shattered = 0, objective = 0, destroyed = 0, retreatReports = 0;
    for (std::size_t i = 0; i < notes.GetNoteCount(); ++i) {
        const CFieldNote& n = notes.GetNote(i);
        // Counts notes, not reports: a retreat note repeated 3 times adds 1 here and 3 to the
        // retreat reports.
        folded += n.GetRepeats() > 1 ? 1 : 0;
        retreatReports += n.GetKind() == static_cast<int>(IDS_RETREAT) ? n.GetRepeats() : 0;
        if (!n.IsAlert())
            continue;
        EXPECT_EQ(n.GetCategory(), NOTE_WARNING);
        EXPECT_NE(n.GetUnit(), nullptr);
        shattered += n.GetKind() == kAlertShattered ? 1 : 0;
        objective += n.GetKind() == kAlertObjective ? 1 : 0;
        destroyed += n.GetKind() == static_cast<int>(IDS_ELIMINATED) ? 1 : 0;
    }
    EXPECT_GT(folded, 0);
    EXPECT_GT(shattered, 0);
    EXPECT_GT(objective, 0);
    EXPECT_GT(destroyed, 0);

    // The log heard every retreat on its own, as information, and no alert.
    int loggedRetreats = 0;
    std::istringstream lines(events.str());
    for (std::string line; std::getline(lines, line);) {
        // Other kinds of event share the stream; the checks below are for notes alone.
        if (line.find("\"event\":\"note\"") == std::string::npos)
            continue;
        EXPECT_EQ(line.find("Shattered:"), std::string::npos) << line;
        EXPECT_EQ(line.find("Objective:"), std::string::npos) << line;
        // This wording belongs to a folded note; in the log it would mean that a repeat had
        // arrived already folded.
        EXPECT_EQ(line.find("times since"), std::string::npos) << line;
        // The same elimination is a warning among the field notes, but the log must keep it under
        // category 1.
        if (line.find("Eliminated:") != std::string::npos) {
            EXPECT_NE(line.find("\"category\":1"), std::string::npos) << line;
        }
        loggedRetreats += line.find("Retreat:") != std::string::npos ? 1 : 0;
    }
    // Folding may shorten the list but not lose a report: the repeats add up to the single lines
    // logged.
    EXPECT_EQ(loggedRetreats, retreatReports);
    // Keeps the equality above from passing on 0 and 0. With 95 notes the division gives 9, so at
    // least 10 retreats are needed.
    EXPECT_GT(retreatReports, notes.GetNoteCount() / 10);
}

}  // namespace
