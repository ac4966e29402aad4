// The after-action report's figures against the battle's own, on battles played from the
// built scenarios, and the samples as a spreadsheet reads them.

#include "core/game/battle_report.h"

#include "core/board/war_game_board.h"
#include "core/board/war_zone.h"
#include "core/game/battle_record.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"
#include "core/units/battle_events.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What the volleys of a battle did, as the battle reports them: every man struck, per side,
// and the men struck beyond the last of a brigade that the volley destroyed.
class VolleyWatch final : public IBattleEvents
{
public:
    explicit VolleyWatch(const CBrellhavenDoc& doc) : m_doc(doc) {}

    void OnCasualties(const CWarCell&, int side, const CasualtyRecord& record) override
    {
        m_volley = std::uint32_t{record.m_dead} + record.m_wounded + record.m_missing;
        m_struck.push_back({m_doc.GetClock().GetTime(), side, m_volley});
        // What each brigade had lost before this volley comes down.
        m_lostBefore.clear();
        for (const auto& b : m_doc.GetBrigades())
            m_lostBefore.push_back(Lost(*b));
    }
    void OnEliminated(const CUnit& unit) override
    {
        for (std::size_t i = 0; i < m_doc.GetBrigades().GetSize(); ++i) {
            if (m_doc.GetBrigades()[i] == &unit && i < m_lostBefore.size()) {
                const std::int64_t tookNow = Lost(unit) - m_lostBefore[i];
                beyond[unit.GetSide() == SIDE_UNION ? 0 : 1] += m_volley - tookNow;
            }
        }
    }

    // The men of the side struck up to a moment.
    std::int64_t StruckUntil(int side, std::int32_t time) const
    {
        std::int64_t sum = 0;
        for (const Volley& v : m_struck)
            if (v.side == side && v.time <= time)
                sum += v.men;
        return sum;
    }
    std::array<std::int64_t, 2> beyond{};

private:
    static std::int64_t Lost(const CUnit& u) { return std::int64_t{u.GetDead()} + u.GetWounded() + u.GetMissing(); }

    struct Volley
    {
        std::int32_t time;
        int side;
        std::int64_t men;
    };
    const CBrellhavenDoc& m_doc;
    std::vector<Volley> m_struck;
    std::int64_t m_volley = 0;
    std::vector<std::int64_t> m_lostBefore;
};

struct Played
{
    const char* scenario;
    const char* until;
    // Which of the differences between the zones and the armies the battle shows.
    bool lossesBefore;
    bool lossesSince;
    bool destroyingVolleys;
};

// July 1 at Turbo to 4 PM: brigades destroyed by volleys larger than they were. July 3 to
// 3:55 PM: the two days' losses before the morning, and five minutes since the last sample.
const Played kPlayed[] = {
    {"july1.brv", "7/1/00 4:00 PM", false, false, true},
    {"july3.brv", "7/3/00 3:55 PM", true, true, false},
};

TEST(ZoneAccount, TheZonesAndTheArmiesOfAPlayedBattleDifferByWhatTheNoteSays)
{
    if (!std::filesystem::exists(std::string(BRV_BIN_DIR) + "/july1.brv"))
        GTEST_SKIP() << "the scenarios are not built";
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    host::CScriptedMessageBox boxes;
    boxes.SetFallback(host::MsgAnswer::Yes);
    host::ScopedMessageBox scopedBoxes(boxes);
    for (const Played& p : kPlayed) {
        SCOPED_TRACE(std::string(p.scenario) + " to " + p.until);
        ResetPresentationRandom();
        CBrellhavenDoc doc;
        VolleyWatch watch(doc);
        doc.SetEventListener(&watch);
        doc.SetPlayOptions(PlayOptions{PLAY_HISTORICAL, SIDE_BOTH, true, false});
        ASSERT_TRUE(doc.OnOpenDocument(std::string(BRV_BIN_DIR) + "/" + p.scenario));
        const std::array<std::uint32_t, 2> atStart = {doc.GetSideStats(SIDE_UNION).m_casualties,
                                                      doc.GetSideStats(SIDE_CONFEDERATE).m_casualties};
        const std::int32_t morning = doc.GetClock().GetTime();
        doc.OnSpeed(1);
        doc.OnStart();
        const std::int32_t until = ParseBattleTime(p.until)->GetTime();
        CTimeMgr& clock = doc.GetClock();
        while (clock.GetTime() < until && clock.IsRunning())
            clock.OnTimer(clock.GetTimerId());
        doc.SetEventListener(nullptr);

        // The record as the report shows it, brought up to the moment.
        CBattleRecord record = doc.GetRecord();
        record.CaptureState(doc);
        const ZoneAccount a = AccountForZones(record);
        EXPECT_EQ(a.from, morning);
        EXPECT_EQ(a.to, record.Samples().back().time);
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(SideName(side));
            const auto i = static_cast<std::size_t>(side);
            std::uint32_t bars = 0;
            for (const ZoneLoss& z : ZoneLosses(record))
                bars += z.losses[i];
            EXPECT_EQ(a.zones[i], bars);
            // The armies are the Battle Summary's figures.
            EXPECT_EQ(a.army[i], doc.GetSideStats(side).m_casualties);
            EXPECT_EQ(a.before[i], atStart[i]);
            EXPECT_EQ(a.since[i], a.army[i] - record.Samples().back().sides[i].Casualties());
            EXPECT_EQ(a.beyond[i], watch.beyond[i]);
            // Every man struck up to the last sample is in a zone.
            EXPECT_EQ(a.zones[i], watch.StruckUntil(side, a.to));
            EXPECT_EQ(std::int64_t{a.army[i]}, std::int64_t{a.zones[i]} + a.before[i] + a.since[i] - a.beyond[i]);
        }
        EXPECT_EQ(a.before[0] + a.before[1] > 0, p.lossesBefore);
        EXPECT_EQ(a.since[0] + a.since[1] > 0, p.lossesSince);
        EXPECT_EQ(a.beyond[0] + a.beyond[1] > 0, p.destroyingVolleys);

        // The note gives both sums and each difference the battle has.
        const std::string note = ZoneAccountText(a);
        auto pair = [](auto u, auto c) {
            return "Union " + FormatThousands(static_cast<long long>(u)) + ", Confederate " +
                   FormatThousands(static_cast<long long>(c));
        };
        EXPECT_NE(note.find("each zone, counted where they fell, from " + DateText(CBattleTime(a.from))), std::string::npos)
            << note;
        EXPECT_NE(note.find(pair(a.zones[0], a.zones[1])), std::string::npos) << note;
        EXPECT_NE(note.find("armies' losses are " + pair(a.army[0], a.army[1])), std::string::npos) << note;
        EXPECT_EQ(note.find(pair(a.before[0], a.before[1]) + ")") != std::string::npos, p.lossesBefore) << note;
        EXPECT_EQ(note.find(pair(a.since[0], a.since[1]) + " since") != std::string::npos, p.lossesSince) << note;
        EXPECT_EQ(note.find(pair(a.beyond[0], a.beyond[1]) + " more here") != std::string::npos, p.destroyingVolleys)
            << note;
    }
}

// The heading of the samples names each zone's two columns; a spreadsheet that opens the file
// must read every name as text, whatever it begins with.
TEST(SamplesCsv, ZoneNamesHeadTheirColumnsAsTextAFormulaNever)
{
    struct Case
    {
        std::string name;
        std::string field;  // the name as its columns are headed, inside the quotes
    };
    const Case cases[] = {
        {"Harrow Fields", "Harrow Fields"},
        {"=HYPERLINK(\"x\")", "'=HYPERLINK( x )"},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1:A2)", "'@SUM(A1:A2)"},
        {"\tTabbed", "'\tTabbed"},
        {"\rReturned", "'\rReturned"},
        // Only the first character counts, and a quote or comma there has become a blank.
        {"Mill-Ford =1", "Mill-Ford =1"},
        {"\"=1\"", " =1 "},
        {",@x", " @x"},
        {"'Quoted", "'Quoted"},
    };
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    CWarZone* zone = doc.GetBoard().GetZone(1);
    ASSERT_NE(zone, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zone->SetName(c.name);
        CBattleRecord record;
        record.Start(doc);
        const std::string csv = SamplesCsv(record);
        const std::string heading = csv.substr(0, csv.find('\n'));
        const std::string expected = ",\"" + c.field + " union\",\"" + c.field + " confederate\",";
        EXPECT_NE(heading.find(expected), std::string::npos) << heading;
    }
}

}  // namespace
