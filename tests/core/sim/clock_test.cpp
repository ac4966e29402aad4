#include "battle_fixture.h"
#include "host_fakes.h"

#include "core/units/field_notes.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/sim/clock_speed.h"

#include <functional>

namespace {

class Clock : public BattleFixture
{
protected:
    // The speed is set explicitly because a new clock takes its speed from the stored settings.
    // The host's records are cleared last, so that a test sees only what it causes itself.
    void SetUp() override
    {
        BattleFixture::SetUp();
        doc.GetClock().SetSpeed(SPEED_NORMAL);
        doc.GetClock().Reset();
        host.shown.clear();
        host.calls.clear();
    }

    // Passes the clock's own timer id, since ticks with another id are ignored.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock().OnTimer(clock().GetTimerId());
        }
    }
    CTimeMgr& clock() { return doc.GetClock(); }
    std::string Now() const
    {
        const CBattleTime t(doc.GetClock().GetTime());
        return ShortDateText(t) + " " + t.Format("%H:%M:%S");
    }

    RecordingHost host;
};

TEST_F(Clock, SixPhasesOnePerTick)
{
    doc.OnStart();
    // 36 ticks of 10 seconds are 6 minutes, and at six phases a cycle they make 6 steps and end on
    // phase 0.
    Ticks(36);
    EXPECT_EQ(Now(), "7/1/00 08:06:00");
    EXPECT_EQ(host.steps, 6);
    std::vector<std::string> cycle(host.calls.begin(), host.calls.begin() + 4);
    EXPECT_EQ(cycle, (std::vector<std::string>{"map", "overlays", "pieces", "present"}));
    EXPECT_EQ(clock().GetPhase(), 0);
}

TEST_F(Clock, SpeedsSetTimeAndStepFactor)
{
    struct Case
    {
        std::int32_t speed;
        std::uint32_t interval;
        std::int32_t seconds;
        std::uint16_t factor;
    } cases[] = {{SPEED_TURBO, 275, 60, 6}, {SPEED_FAST, 275, 20, 2}, {SPEED_NORMAL, 275, 10, 1},
                 {SPEED_SLOW, 550, 10, 1}, {SPEED_GRADUAL, 1100, 10, 1}, {SPEED_NIGHT, 275, 360, 36}};
    for (const Case& c : cases) {
        // The night's pace is the clock's own; the player chooses among the others.
        if (c.speed == SPEED_NIGHT)
            clock().SetSpeed(c.speed);
        else
            ASSERT_TRUE(doc.OnSpeed(c.speed));
        EXPECT_EQ(clock().TimerInterval(), c.interval);
        EXPECT_EQ(doc.StepFactor(), c.factor);
        const std::int32_t before = clock().GetTime();
        doc.OnStep();
        Ticks(1);
        if (c.speed != SPEED_NIGHT) {
            EXPECT_EQ(clock().GetTime() - before, c.seconds);
        }
    }
}

TEST_F(Clock, ASpeedOrderOutsideTheMenuIsRefused)
{
    ASSERT_TRUE(doc.OnSpeed(SPEED_FAST));
    for (const std::int32_t speed : {std::int32_t{SPEED_NIGHT}, 6, -1}) {
        const OrderResult r = doc.OnSpeed(speed);
        EXPECT_FALSE(r) << speed;
        EXPECT_NE(r.message.find("1 (Turbo) to 5 (Gradual)"), std::string::npos) << r.message;
        EXPECT_EQ(clock().GetSpeed(), SPEED_FAST);
    }
}

TEST_F(Clock, StoppedNothingHappensAndStepRunsOneTick)
{
    Ticks(5);
    EXPECT_EQ(Now(), "7/1/00 08:00:00");
    doc.OnStep();
    // Only the first of the three ticks counts; the Step is used up by then.
    Ticks(3);
    EXPECT_EQ(Now(), "7/1/00 08:00:10");
    EXPECT_FALSE(clock().IsRunning());
    EXPECT_EQ(host.steps, 1);
    // A tick for another timer is not the clock's.
    doc.OnStart();
    clock().OnTimer(7);
    EXPECT_EQ(Now(), "7/1/00 08:00:10");
}

TEST_F(Clock, TimeStampsEveryHalfHourWhileTheNotesAreShown)
{
    host.fieldNotes = true;
    doc.OnStart();
    Ticks(1);
    ASSERT_EQ(doc.GetFieldNotes().GetNoteCount(), 1u);
    EXPECT_EQ(doc.GetFieldNotes().GetNote(0).GetText(), "8:00 AM");
    EXPECT_EQ(CBattleTime(clock().GetNextStamp()).Format("%H:%M"), "08:30");
    // With the first tick this makes 180, and 180 times 10 seconds is the half hour.
    Ticks(179);  // to 08:30:00
    EXPECT_EQ(doc.GetFieldNotes().GetNoteCount(), 2u);
    EXPECT_EQ(doc.GetFieldNotes().GetNote(1).GetText(), "8:30 AM");

    host.fieldNotes = false;
    Ticks(180);
    EXPECT_EQ(doc.GetFieldNotes().GetNoteCount(), 2u);
    // The stamp due at 09:00 adds no note, yet the next one still moves on, so hidden notes build
    // up no backlog.
    EXPECT_EQ(CBattleTime(clock().GetNextStamp()).Format("%H:%M"), "09:30");
}

TEST_F(Clock, TheDisplayFollowsEveryTenthMinute)
{
    doc.OnStart();
    Ticks(60);  // 08:00:10 .. 08:10:00
    // 08:00:10 to 08:00:50 are in a tenth minute, 08:10:00 too.
    EXPECT_EQ(host.shown.size(), 6u);
    EXPECT_EQ(host.shown.back(), "July 1 8:10 AM");
}

TEST_F(Clock, NightfallJumpsToTheMorningAndFastForwardsToEight)
{
    // Low enough that the resupply at dawn shows.
    Place(0, 10, 10).SetAmmunition(100);
    host.fieldNotes = true;
    // One tick of 10 seconds short of 20:00, so the first tick brings the nightfall.
    clock().SetTime(CBattleTime::FromFields(2000, 7, 1, 19, 59, 50)->GetTime());
    doc.OnStart();
    Ticks(1);
    EXPECT_EQ(host.nights, (std::vector<int>{1}));
    EXPECT_FALSE(host.visibleDuringScene);  // the tool windows are hidden meanwhile
    EXPECT_TRUE(host.fieldNotes);           // and shown again after
    EXPECT_EQ(host.shown.front(), "July 1 8:00 PM");
    EXPECT_EQ(Now(), "7/2/00 06:00:00");
    EXPECT_TRUE(clock().IsNight());
    EXPECT_EQ(clock().GetSpeed(), SPEED_NIGHT);
    EXPECT_TRUE(clock().IsRunning());

    host.shown.clear();
    const int stepsBefore = host.steps;
    // 19 ticks of 360 seconds are 1 hour 54 minutes, counted from 06:00.
    Ticks(19);
    EXPECT_EQ(Now(), "7/2/00 07:54:00");
    EXPECT_TRUE(clock().IsNight());
    EXPECT_EQ(host.steps, stepsBefore);  // no steps at night
    // 06:06, 06:12, 06:18 and 06:24 are passed without a display; 06:30 is the first tick to fall
    // in a tenth minute.
    EXPECT_EQ(host.shown.front(), "July 2 6:30 AM");
    Ticks(1);
    EXPECT_EQ(Now(), "7/2/00 08:00:00");
    EXPECT_FALSE(clock().IsNight());
    EXPECT_EQ(clock().GetSpeed(), SPEED_NORMAL);
    EXPECT_EQ(doc.GetBrigades()[0]->GetAmmunition(), 600);  // resupplied at dawn
    EXPECT_EQ(host.nights.size(), 1u);
}

// A Step runs one tick and stops, also when that tick runs into a scene that
// starts the clock again as it closes.
TEST_F(Clock, AStepEndsStoppedWhateverSceneItRunsInto)
{
    const std::int32_t evening = CBattleTime::FromFields(2000, 7, 1, 19, 59, 50)->GetTime();
    // An order-3 brigade facing an enemy asks before it fires.
    const auto askingBrigade = [this] {
        CInfBrigade& u = Place(0, 10, 10);
        u.SetAim(0, 0);
        u.SetEngagementOrder(ENGAGE_ASK);
        Place(1, 10, 9);
    };
    struct Case
    {
        const char* scene;
        // Runs after SetUp, which empties the document, and before the Step under test.
        std::function<void()> prepare;
        host::MsgAnswer answer;
        std::size_t questions;
        std::vector<int> nights;
        const char* after;
    } cases[] = {
        {"nightfall", [&] { clock().SetTime(evening); }, host::MsgAnswer::Yes, 0, {1}, "7/2/00 06:00:00"},
        {"fire question, yes", askingBrigade, host::MsgAnswer::Yes, 1, {}, "7/1/00 08:00:10"},
        {"fire question, no", askingBrigade, host::MsgAnswer::No, 1, {}, "7/1/00 08:00:10"},
        // A Step given before a film or an information window is still a Step after it.
        {"a scene before the tick",
         [this] {
             doc.OnStep();
             doc.SuspendPlay();
             doc.ResumePlay();
             EXPECT_EQ(clock().GetRunState(), CLOCK_STEP);
         },
         host::MsgAnswer::Yes, 0, {}, "7/1/00 08:00:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        SetUp();
        // SetUp clears the host's calls and displays but not its nights, which would otherwise
        // carry over from the nightfall case.
        host.nights.clear();
        host::CScriptedMessageBox box;
        box.SetFallback(c.answer);
        // Declared after the box, so it is destroyed before the box it refers to.
        host::ScopedMessageBox installed(box);
        c.prepare();
        // In the last case this is a second Step on top of the one in prepare. They do not add up:
        // the clock still moves by a single tick of 10 seconds.
        doc.OnStep();
        Ticks(1);
        EXPECT_EQ(clock().GetRunState(), CLOCK_STOPPED);
        EXPECT_EQ(box.Calls().size(), c.questions);
        EXPECT_EQ(host.nights, c.nights);
        EXPECT_EQ(Now(), c.after);
        if (!c.nights.empty()) {
            EXPECT_EQ(host.shown.back(), "July 2 6:00 AM");  // the display shows the morning
        }
        // Stopped for good: later ticks change nothing.
        Ticks(12);
        EXPECT_EQ(Now(), c.after);
        EXPECT_EQ(box.Calls().size(), c.questions);
    }
}

// A speed chosen during the night's fast-forward does not slow the night down; it is
// the speed the morning brings back, and the one the Speed menu shows meanwhile.
TEST_F(Clock, ASpeedChosenAtNightComesWithTheMorning)
{
    doc.OnSpeed(SPEED_FAST);
    clock().SetTime(CBattleTime::FromFields(2000, 7, 1, 21)->GetTime());
    ASSERT_TRUE(clock().IsNight());
    EXPECT_EQ(clock().GetChosenSpeed(), SPEED_FAST);
    doc.OnSpeed(SPEED_TURBO);
    EXPECT_EQ(clock().GetSpeed(), SPEED_NIGHT);
    EXPECT_EQ(clock().GetChosenSpeed(), SPEED_TURBO);
    doc.OnStart();
    Ticks(20);
    EXPECT_EQ(Now(), "7/2/00 08:00:00");
    EXPECT_FALSE(clock().IsNight());
    EXPECT_EQ(clock().GetSpeed(), SPEED_TURBO);
    EXPECT_EQ(clock().TimerInterval(), 275u);
    EXPECT_EQ(doc.StepFactor(), 6);
}

TEST_F(Clock, TheDesignerSetsTheDateAndTime)
{
    struct Case
    {
        const char* date;
        const char* time;
        const char* expected;  // null: nothing changes
    };
    const Case cases[] = {
        {"7/2/00", "1:30 PM", "7/2/00 13:30:00"},
        {"7/3/00", "9:15:30 am", "7/3/00 09:15:30"},
        {"7/1/00", "12:05 PM", "7/1/00 12:05:00"},
        // Only the first eight characters of the date count.
        {"7/2/00 and more", "10:00 AM", "7/2/00 10:00:00"},
        {"7/2", "1:30 PM", nullptr},
        {"13/1/00", "1:30 PM", nullptr},
        {"", "1:30 PM", nullptr},
        // A good date with a bad time changes nothing either.
        {"7/2/00", "1:75 PM", nullptr},
        {"7/2/00", "25:00", nullptr},
        // Only moments of the battle's calendar: a battle fought on after its victory runs past
        // the fourth's morning, up to the end of the year.
        {"7/4/00", "8:00 AM", "7/4/00 08:00:00"},
        {"7/5/00", "9:00 AM", "7/5/00 09:00:00"},
        {"12/31/00", "11:59:59 AM", "12/31/00 11:59:59"},
        {"1/1/01", "8:00 AM", "1/1/01 08:00:00"},
        {"1/1/01", "8:00:01 AM", nullptr},
        {"6/30/00", "11:59 PM", nullptr},
        {"1/1/70", "12:00 AM", nullptr},
        {"1/19/38", "3:14:07 AM", nullptr}, // the last second of 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " / " + c.time);
        SetUp();
        const std::int32_t start = kBattleStart.GetTime();
        clock().SetArchivedState(1, start + 600, 3, start + 1800, CLOCK_STOPPED);
        EXPECT_EQ(doc.SetDateTime(c.date, c.time), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(Now(), c.expected);
            EXPECT_EQ(clock().GetNextStamp(), clock().GetTime());
            EXPECT_EQ(clock().GetPhase(), 0);
            ASSERT_EQ(host.shown.size(), 1u);
            const CBattleTime t(clock().GetTime());
            EXPECT_EQ(host.shown.back(), DateText(t) + " " + TimeText(t));
        } else {
            EXPECT_EQ(clock().GetTime(), kBattleStart.GetTime() + 600);
            EXPECT_EQ(clock().GetPhase(), 3);
            EXPECT_TRUE(host.shown.empty());
        }
    }
}

TEST_F(Clock, SettingAnEveningTimeGoesThroughTheNight)
{
    // No tick is needed: the night scene plays within the call, and the clock is at 06:00 when it
    // returns.
    EXPECT_TRUE(doc.SetDateTime("7/1/00", "9:00 PM"));
    EXPECT_EQ(host.nights, (std::vector<int>{1}));
    EXPECT_EQ(Now(), "7/2/00 06:00:00");
    EXPECT_TRUE(clock().IsNight());
    EXPECT_EQ(host.shown.back(), "July 2 6:00 AM");
}

}  // namespace

#include "temp_dir.h"
#include "test_game_builder.h"

namespace {

// The fields must form a valid date, because the result is dereferenced without a check.
std::int32_t July(int day, int hour, int minute = 0, int second = 0)
{
    return CBattleTime::FromFields(2000, 7, day, hour, minute, second)->GetTime();
}

// The game ends (Exit, a close, a signal) during the night's fast-forward: the speed
// stored for the next start is the player's, never the night's.
TEST(ClockSpeedSetting, EndingTheGameAtNightStoresThePlayersSpeed)
{
    struct Case
    {
        const char* atNight;
        std::function<void(CBrellhavenDoc&)> act;
        std::int32_t stored;
    } cases[] = {
        {"nothing", [](CBrellhavenDoc&) {}, SPEED_FAST},
        {"Stop", [](CBrellhavenDoc& doc) { doc.OnStop(); }, SPEED_FAST},
        {"Turbo chosen", [](CBrellhavenDoc& doc) { doc.OnSpeed(SPEED_TURBO); }, SPEED_TURBO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atNight);
        RecordingHost host;
        host::CMemorySettingsStore store;
        host::ScopedSettings installed(store);
        {
            CBrellhavenDoc doc;
            BuildTestGame(doc);
            doc.OnSpeed(SPEED_FAST);
            doc.GetClock().SetTime(July(1, 19, 59, 40));
            doc.OnStart();
            doc.GetClock().OnTimer(doc.GetClock().GetTimerId());
            ASSERT_EQ(host.nights, (std::vector<int>{1}));
            ASSERT_EQ(doc.GetClock().GetSpeed(), SPEED_NIGHT);
            c.act(doc);
            // What the frontend writes back when it ends.
            EXPECT_EQ(doc.GetClock().GetChosenSpeed(), c.stored);
            SaveSpeedSetting(store, doc.GetClock().GetChosenSpeed());
        }
        CBrellhavenDoc next;
        EXPECT_EQ(next.GetClock().GetSpeed(), c.stored);
    }
}

// What the next start makes of the stored speed: the night's speed is no choice of
// the player's, and a speed the table does not know would stop the clock for good.
TEST(ClockSpeedSetting, AStoredSpeedOutsideTheMenuReadsAsNormal)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {SPEED_NIGHT, SPEED_NORMAL}, {-1, SPEED_NORMAL}, {6, SPEED_NORMAL}, {SPEED_TURBO, SPEED_TURBO},
        {SPEED_GRADUAL, SPEED_GRADUAL}};
    for (const auto& [stored, read] : cases) {
        host::CMemorySettingsStore store;
        host::ScopedSettings installed(store);
        SaveSpeedSetting(store, stored);
        CBrellhavenDoc battle;
        EXPECT_EQ(battle.GetClock().GetSpeed(), read) << stored;
        EXPECT_EQ(battle.StepFactor(), StepFactorFor(read)) << stored;
    }
}

TEST(ClockLoading, AGameSavedDuringTheNightGoesOnFastForwarding)
{
    RecordingHost host;
    const TempDir dir;
    const std::string path = dir / "night.brv";
    {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        doc.OnSpeed(SPEED_NORMAL);
        doc.GetClock().SetTime(July(1, 19, 59, 50));
        doc.OnStart();
        // The first tick reaches 20:00 and jumps to 06:00; the other five add 6 minutes each,
        // which gives 06:30.
        for (int i = 0; i < 6; ++i) {
            doc.GetClock().OnTimer(doc.GetClock().GetTimerId());
        }
        ASSERT_EQ(doc.GetClock().GetTime(), July(2, 6, 30));
        ASSERT_TRUE(doc.SaveGame(path).ok);
    }
    // Forgets the night played before saving, so that the check after loading shows whether
    // opening the file played it again.
    host.nights.clear();
    CBrellhavenDoc doc;
    doc.OnSpeed(SPEED_FAST);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(host.nights.empty());
    EXPECT_EQ(doc.GetClock().GetTime(), July(2, 6, 30));
    EXPECT_TRUE(doc.GetClock().IsNight());
    EXPECT_TRUE(doc.GetClock().IsRunning());  // it was running when saved
    // The remaining 90 minutes at 6 minutes a tick.
    for (int i = 0; i < 15; ++i) {
        doc.GetClock().OnTimer(doc.GetClock().GetTimerId());
    }
    EXPECT_EQ(doc.GetClock().GetTime(), July(2, 8));
    EXPECT_FALSE(doc.GetClock().IsNight());
    EXPECT_EQ(doc.GetClock().GetSpeed(), SPEED_FAST);  // the player's speed, not the file's
}

TEST(ClockLoading, ALoadedEveningBringsTheNight)
{
    RecordingHost host;
    const TempDir dir;
    const std::string path = dir / "evening.brv";
    {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        // Puts 21:00 in without starting the night, so that the file holds a plain evening and
        // opening it has to bring the night on.
        doc.GetClock().SetArchivedState(1, July(2, 21), 0, July(2, 21), CLOCK_STOPPED);
        ASSERT_TRUE(doc.SaveGame(path).ok);
    }
    CBrellhavenDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(host.nights, (std::vector<int>{2}));
    EXPECT_EQ(doc.GetClock().GetTime(), July(3, 6));
    EXPECT_TRUE(doc.GetClock().IsNight());
}

// A daytime game loaded while the game left behind was fast-forwarding through its
// night ends that night, but its brigades keep what they were saved with: the
// morning's resupply belonged to the other game.
TEST(ClockLoading, ADaytimeGameLoadedDuringTheNightIsNotResupplied)
{
    RecordingHost host;
    const TempDir dir;
    const std::string path = dir / "day.brv";
    {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        doc.GetClock().SetArchivedState(1, July(2, 14), 0, July(2, 14), CLOCK_STOPPED);
        CBrigade& b = *doc.GetBrigades().GetAt(0);
        b.SetOnBoard(1);
        // Figures that a resupply would change: at dawn ammunition goes back to 600.
        b.SetFatigue(40);
        b.SetAmmunition(300);
        ASSERT_TRUE(doc.SaveGame(path).ok);
    }
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    doc.OnSpeed(SPEED_FAST);
    // Puts the game left behind into its night, with Fast as the speed to return to when that
    // night ends.
    doc.GetClock().SetTime(July(1, 21));
    ASSERT_TRUE(doc.GetClock().IsNight());
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_FALSE(doc.GetClock().IsNight());
    // The night's speed must not stay on in the daytime game.
    EXPECT_EQ(doc.GetClock().GetSpeed(), SPEED_FAST);
    EXPECT_EQ(doc.GetBrigades().GetAt(0)->GetFatigue(), 40);
    EXPECT_EQ(doc.GetBrigades().GetAt(0)->GetAmmunition(), 300);
}

}  // namespace
