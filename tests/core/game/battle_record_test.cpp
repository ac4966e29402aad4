#include "core/game/app_options.h"
#include "core/game/battle_record.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/host/scripted_message_box.h"
#include "core/units/battle_events.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/random.h"
#include "core/units/field_notes.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::int32_t At(int day, int hour, int minute = 0)
{
    return CBattleTime::FromFields(2000, 7, day, hour, minute)->GetTime();
}

// What the rules reported, heard beside the record, with the clock's time then.
struct Heard
{
    RecordEventKind kind;
    std::int32_t time;
    int a;
};

class Listener final : public IBattleEvents
{
public:
    explicit Listener(const CBrellhavenDoc& doc) : m_doc(doc) {}
    void OnArrival(const CBrigade& b) override { Add(RecordEventKind::Arrival, Index(b)); }
    void OnRetreat(const CUnit& u) override { Add(RecordEventKind::Retreat, Index(u)); }
    void OnEliminated(const CUnit& u) override { Add(RecordEventKind::Elimination, Index(u)); }
    void OnNight(int day, const SideStats&, const SideStats&) override { Add(RecordEventKind::Nightfall, day); }
    void OnDecision(int winner, int, const SideStats&, const SideStats&) override
    {
        Add(RecordEventKind::Decision, winner);
    }
    std::vector<Heard> heard;

private:
    int Index(const CUnit& u) const
    {
        for (std::size_t i = 0; i < m_doc.GetBrigades().GetSize(); ++i)
            if (m_doc.GetBrigades()[i] == &u)
                return static_cast<int>(i);
        return -1;
    }
    void Add(RecordEventKind kind, int a) { heard.push_back({kind, m_doc.GetClock().GetTime(), a}); }
    const CBrellhavenDoc& m_doc;
};

// The test game, saved and opened as the player opens a game, fought by the computer on
// both sides at Turbo.
class BattleRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPresentationRandom();
        CBrellhavenDoc builder;
        BuildTestGame(builder);
        // Reinforcements come up the road at the west edge, as in the scenarios (the test
        // game leaves them nowhere, and a game with a brigade on the board but nowhere on
        // the map does not load).
        for (const auto& b : builder.GetBrigades())
            if (b->IsPending() && !IsOnMap(b->GetPoint(0)))
                b->SetPositions(Point{4, 212}, Point{4, 212});
        ASSERT_TRUE(builder.SaveGame(gamePath).ok);
        std::remove(RecordPathFor(gamePath).c_str());
    }
    void Open(CBrellhavenDoc& doc, const std::string& path)
    {
        doc.SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_BOTH, true, false});
        ASSERT_TRUE(doc.OnOpenDocument(path));
        doc.SetComputerCommandsBoth(true);
        doc.OnSpeed(1);
        doc.OnStart();
    }

    // Ticks until the battle time reaches until; after every tick, check(doc).
    static void PlayUntil(CBrellhavenDoc& doc, std::int32_t until,
                          const std::function<void(const CBrellhavenDoc&)>& check = {})
    {
        CTimeMgr& clock = doc.GetClock();
        while (clock.GetTime() < until && clock.IsRunning()) {
            clock.OnTimer(clock.GetTimerId());
            if (check)
                check(doc);
        }
    }

    TempDir dir{"brv-record-test"};
    std::string gamePath = dir / "game.brv";
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox scopedBoxes{boxes};
};

TEST_F(BattleRecordTest, SamplesEveryTenMinutesMatchTheSideStatisticsAndEventsComeInOrder)
{
    CBrellhavenDoc doc;
    Listener listener(doc);
    doc.SetEventListener(&listener);
    Open(doc, gamePath);
    const CBattleRecord& record = doc.GetRecord();
    ASSERT_EQ(record.Samples().size(), 1u);
    EXPECT_EQ(record.Samples()[0].time, At(1, 8));
    EXPECT_EQ(record.Samples()[0].tick, 0u);

    std::size_t checked = record.Samples().size();
    PlayUntil(doc, At(2, 10), [&](const CBrellhavenDoc& d) {
        if (record.Samples().size() == checked)
            return;
        checked = record.Samples().size();
        const RecordSample& s = record.Samples().back();
        // The day's last sample is taken at nightfall, before the clock leaps to the morning.
        if (!d.GetClock().IsNight()) {
            EXPECT_EQ(s.time, d.GetClock().GetTime());
        }
        EXPECT_EQ(s.tick, record.GetTicks());
        for (int side = 0; side < 2; ++side) {
            SideStats stats;
            stats = d.GetSideStats(side);
            const RecordSideSample& r = s.sides[side];
            EXPECT_EQ(r.troops, stats.m_troops);
            EXPECT_EQ(r.Casualties(), stats.m_casualties);
            EXPECT_EQ(r.dead, stats.m_dead);
            EXPECT_EQ(r.wounded, stats.m_wounded);
            EXPECT_EQ(r.missing, stats.m_missing);
            EXPECT_EQ(r.activeBrigades, stats.m_activeBrigades);
            EXPECT_EQ(r.retreats, stats.m_retreats);
            EXPECT_EQ(r.highGround, stats.m_onHighGround);
            std::uint32_t zoneSum = 0;
            for (const auto& z : s.zoneLosses)
                zoneSum += z[side];
            EXPECT_LE(zoneSum, stats.m_casualties);
        }
        // The zones' tallies kept as the men fall are the cells' casualties summed by zone.
        EXPECT_EQ(s.zoneLosses, CBattleRecord::SampleOf(d, record.Zones(), 0).zoneLosses);
    });
    doc.SetEventListener(nullptr);

    // Every ten minutes of daylight from 8:00 to 20:00 and from 8:00 the next morning, no gap.
    std::vector<std::int32_t> expected;
    for (std::int32_t t = At(1, 8); t <= At(1, 20); t += 600)
        expected.push_back(t);
    for (std::int32_t t = At(2, 8); t <= At(2, 10); t += 600)
        expected.push_back(t);
    std::vector<std::int32_t> times;
    for (const RecordSample& s : record.Samples())
        times.push_back(s.time);
    EXPECT_EQ(times, expected);
    EXPECT_GT(record.Samples().back().sides[0].Casualties() + record.Samples().back().sides[1].Casualties(), 0u)
        << "the test game's battle is meant to cost men";

    // The rules' own reports reach the record at the moment they were made, in order.
    std::vector<Heard> recorded;
    for (const RecordEvent& e : record.Events())
        if (e.kind != RecordEventKind::ObjectiveEntered && e.kind != RecordEventKind::ObjectiveLeft)
            recorded.push_back({e.kind, e.time, e.a});
    ASSERT_EQ(recorded.size(), listener.heard.size());
    ASSERT_FALSE(recorded.empty());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].kind, listener.heard[i].kind) << i;
        EXPECT_EQ(recorded[i].time, listener.heard[i].time) << i;
        EXPECT_EQ(recorded[i].a, listener.heard[i].a) << i;
    }
    const auto night = std::find_if(record.Events().begin(), record.Events().end(),
                                    [](const RecordEvent& e) { return e.kind == RecordEventKind::Nightfall; });
    ASSERT_NE(night, record.Events().end());
    EXPECT_EQ(night->time, At(1, 20));
    EXPECT_EQ(night->a, 1);
    for (std::size_t i = 1; i < record.Events().size(); ++i) {
        EXPECT_LE(record.Events()[i - 1].tick, record.Events()[i].tick);
        EXPECT_LE(record.Events()[i - 1].time, record.Events()[i].time);
    }
}

TEST_F(BattleRecordTest, TheRecordIsSavedBesideTheGameAndComesBackWithIt)
{
    CBattleRecord saved;
    {
        CBrellhavenDoc doc;
        Open(doc, gamePath);
        PlayUntil(doc, At(1, 12, 30));
        ASSERT_TRUE(doc.SaveGame(dir / "later.brv").ok);
        saved = doc.GetRecord();
    }
    boxes.Clear();
    CBrellhavenDoc doc;
    Open(doc, dir / "later.brv");
    for (const auto& call : boxes.Calls())
        ADD_FAILURE() << call.text;
    EXPECT_EQ(doc.GetRecord(), saved);
    EXPECT_FALSE(saved.Events().empty());
    EXPECT_FALSE(saved.Cells().empty());

    // And goes on from where it stood: the ticks count on, the next sample is at 12:40.
    PlayUntil(doc, At(1, 12, 40));
    EXPECT_EQ(doc.GetRecord().Samples().back().time, At(1, 12, 40));
    EXPECT_EQ(doc.GetRecord().GetTicks(), saved.GetTicks() + 10);
}

TEST_F(BattleRecordTest, ADamagedRecordIsRefusedAndTheGameLoadsWithAFreshOne)
{
    const std::string later = dir / "later.brv";
    {
        CBrellhavenDoc doc;
        Open(doc, gamePath);
        PlayUntil(doc, At(1, 11));
        ASSERT_TRUE(doc.SaveGame(later).ok);
    }
    const std::string good = ReadText(RecordPathFor(later));
    // A figure of the last sample changed, the file otherwise in shape.
    std::string flipped = good;
    const std::size_t lastFigure = flipped.find('\n', flipped.rfind("\nsample ") + 1) - 1;
    flipped[lastFigure] = flipped[lastFigure] == '7' ? '8' : '7';
    std::string otherVersion = good;
    otherVersion.replace(otherVersion.find("RECORD 3\n"), 9, "RECORD 4\n");
    std::string otherMoment = good;
    const std::string at11 = " " + std::to_string(At(1, 11)) + "\n";
    ASSERT_NE(otherMoment.find(at11), std::string::npos);
    otherMoment.replace(otherMoment.find(at11), at11.size(), " " + std::to_string(At(1, 11, 10)) + "\n");

    const struct
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"truncated", good.substr(0, good.size() * 2 / 3), "ends"},
        {"one byte changed", flipped, "checksum"},
        {"another version", otherVersion, "version 4"},
        {"another moment of the game", otherMoment, "checksum"},
        {"empty", "", "empty"},
        {"not a record", std::string("\x7f" "ELF\x02\x01\x01", 7), "not a battle record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(RecordPathFor(later), c.text);
        boxes.Clear();
        CBrellhavenDoc doc;
        const GameFileResult loaded = doc.LoadGame(later);
        ASSERT_TRUE(loaded.ok);
        EXPECT_NE(loaded.recordProblem.find(c.reason), std::string::npos) << loaded.recordProblem;

        ASSERT_TRUE(doc.OnOpenDocument(later));
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_NE(boxes.Calls()[0].text.find("After-Action Report"), std::string::npos);
        // The report starts from the load.
        ASSERT_EQ(doc.GetRecord().Samples().size(), 1u);
        EXPECT_EQ(doc.GetRecord().GetStartTime(), At(1, 11));
        EXPECT_EQ(doc.GetRecord().GetTicks(), 0u);
        EXPECT_TRUE(doc.GetRecord().Events().empty());
    }
}

TEST_F(BattleRecordTest, ARecordLeftBesideAnotherMomentOfTheGameIsNotTakenForIt)
{
    const std::string later = dir / "later.brv";
    CBrellhavenDoc doc;
    Open(doc, gamePath);
    PlayUntil(doc, At(1, 11));
    ASSERT_TRUE(doc.SaveGame(later).ok);
    const std::string record11 = ReadText(RecordPathFor(later));
    PlayUntil(doc, At(1, 12));
    ASSERT_TRUE(doc.SaveGame(later).ok);
    // The game of 12:00 beside the record of 11:00: intact, but another moment.
    WriteText(RecordPathFor(later), record11);
    const GameFileResult loaded = doc.LoadGame(later);
    ASSERT_TRUE(loaded.ok);
    EXPECT_NE(loaded.recordProblem.find("another"), std::string::npos) << loaded.recordProblem;
}

TEST(BattleRecordFile, TheReaderRefusesWhatIsOutOfShape)
{
    const std::string t0 = std::to_string(kBattleStart.GetTime());
    const std::string t1 = std::to_string(kBattleStart.GetTime() + 600);
    const std::string t2 = std::to_string(kBattleStart.GetTime() + 900);
    const std::string start = "start 5 " + t0 + " " + t2 + "\n";
    const std::string head = "BRELLHAVEN-RECORD 2\n" + start + "zone 1 Open Field\n";
    const std::string figures = " 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 10 11\n";
    const std::string sample = "sample 0 " + t0 + figures;
    auto sampleAt = [&](const std::string& time) { return "sample 0 " + time + figures; };
    const std::string game = "game 00c0ffee12345678\n";
    const struct
    {
        std::string text;
        const char* reason;
    } cases[] = {
        {head + sample + "end 0\n", ""},
        {"BRELLHAVEN-RECORD 2\n" + start + game + "zone 1 Open Field\n" + sample + "end 0\n", ""},
        {"BRELLHAVEN-RECORD 1\n" + start + "zone 1 Open Field\n" + sample + "end 0\n", ""},
        {head + sample + "end 0", "middle of a line"},
        {head + sample, "no end line"},
        {head + "sample 0 " + t0 + " 1 2 3\nend 0\n", "missing"},
        {head + "sample 0 " + t0 + " 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 10 11 12\nend 0\n", "more fields"},
        {head + sampleAt("99999999999") + "end 0\n", "not a number"},
        {head + "sample 6 " + t0 + figures + "end 0\n", "out of order"},
        {head + sample + sample + "end 0\n", "two samples of one moment"},
        {head + sample + "zone 2 Late\nend 0\n", "out of its place"},
        {head + sample + "event 1 " + t1 + " volley 3 0\nend 0\n", "unknown event"},
        {head + sample + "division 0 Lost Division\nend 0\n", "corps the record does not hold"},
        {head + sample + "cell 53 0 1 1\nend 0\n", "not a number in range"},
        {head + sample + "end 0\nzone 3 After\n", "after the end"},
        {"BRELLHAVEN-RECORD 2\nzone 1 Early\nend 0\n", "start line"},
        {head + std::string(5000, 'x') + "\nend 0\n", "too long"},
        {"BRELLHAVEN-RECORD 4\n" + start + "end 0\n", "version 4"},
        // Battle times are moments of the battle's calendar.
        {"BRELLHAVEN-RECORD 2\nstart 5 100 200\nend 0\n", "not a moment of the battle"},
        {"BRELLHAVEN-RECORD 2\nstart 0 -2147483648 " + t0 + "\nend 0\n", "not a moment of the battle"},
        {head + sampleAt("2147483647") + "end 0\n", "not a moment of the battle"},
        {head + sampleAt(std::to_string(kCalendarLast.GetTime() + 1)) + "end 0\n",
         "not a moment of the battle"},
        {head + sample + "event 1 2147483647 arrival 3 0\nend 0\n", "not a moment of the battle"},
        // The game the record was saved with: once, right after the start, 16 lower-case digits.
        {"BRELLHAVEN-RECORD 1\n" + start + game + "end 0\n", "unknown entry \"game\""},
        {head + game + "end 0\n", "out of its place"},
        {"BRELLHAVEN-RECORD 2\n" + start + game + game + "end 0\n", "a second game line"},
        {"BRELLHAVEN-RECORD 2\n" + start + "game 00C0FFEE12345678\nend 0\n", "hexadecimal"},
        {"BRELLHAVEN-RECORD 2\n" + start + "game c0ffee\nend 0\n", "hexadecimal"},
        {"BRELLHAVEN-RECORD 2\n" + start + "game 00c0ffee123456789\nend 0\n", "hexadecimal"},
        {"BRELLHAVEN-RECORD 2\n" + start + "game 00c0ffee12345678 1\nend 0\n", "more fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CBattleRecord::ReadResult r = CBattleRecord::Read(c.text, false);
        if (*c.reason == '\0') {
            ASSERT_TRUE(r.record) << r.error;
            EXPECT_EQ(r.record->Samples().at(0).zoneLosses.at(0)[1], 11u);
        } else {
            EXPECT_FALSE(r.record);
            EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        }
    }
    const CBattleRecord::ReadResult withGame =
        CBattleRecord::Read("BRELLHAVEN-RECORD 2\n" + start + game + "end 0\n", false);
    ASSERT_TRUE(withGame.record) << withGame.error;
    EXPECT_EQ(withGame.record->GetGameHash(), std::optional<std::uint64_t>(0x00c0ffee12345678ull));
    EXPECT_EQ(CBattleRecord::Read(head + sample + "end 0\n", false).record->GetGameHash(), std::nullopt);
}

// The field notes of version 3: every field checked, texts unescaped, and no more notes or
// longer texts than the game keeps, however the file was made.
TEST(BattleRecordFile, TheReaderBoundsTheFieldNotes)
{
    const std::string t0 = std::to_string(kBattleStart.GetTime());
    const std::string t1 = std::to_string(kBattleStart.GetTime() + 600);
    const std::string head = "BRELLHAVEN-RECORD 3\nstart 5 " + t0 + " " + t1 + "\n";
    auto noteLine = [&](const std::string& fields) { return "note " + t0 + " " + t1 + " " + fields + "\n"; };
    const std::string good = noteLine("3 1 7 3 8388608 70 503 0 0 3,4 - Retreat:  Hale \\\\ \\t \\x01 end");
    std::string manyNotes = head;
    for (std::size_t i = 0; i <= CFieldNotesList::kMaxNotes; ++i)
        manyNotes += noteLine("1 1 0 0 0 -1 0 0 0 - - x");
    const std::string longGroup = [] {
        std::string g = "0";
        for (int i = 1; i <= 128; ++i)
            g += "," + std::to_string(i % 118);
        return g;
    }();
    const struct
    {
        std::string text;
        const char* reason;
    } cases[] = {
        {head + good + "end 0\n", ""},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 - hist02.wav ") + "end 0\n", ""},
        {"BRELLHAVEN-RECORD 2\nstart 5 " + t0 + " " + t1 + "\n" + good + "end 0\n", "unknown entry \"note\""},
        {head + good + "cell 1 1 1 1\nend 0\n", "out of its place"},
        {manyNotes + "end 0\n", "more entries than any battle has"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 - - " + std::string(3100, 'x')) + "end 0\n", "a note is too long"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 - - bad \\q") + "end 0\n", "escape"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 - - cut \\x4") + "end 0\n", "escape"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 - - tab\there") + "end 0\n", "control character"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 - ../../x.wav x") + "end 0\n", "not a file name"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 1,,2 - x") + "end 0\n", "brigades do not read"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 1024 - x") + "end 0\n", "brigades do not read"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0 " + longGroup + " - x") + "end 0\n", "brigades do not read"},
        {head + "note " + t1 + " " + t0 + " 1 1 0 0 0 -1 0 0 0 - - x\nend 0\n", "before it was first made"},
        {head + noteLine("0 1 0 0 0 -1 0 0 0 - - x") + "end 0\n", "no times"},
        {head + noteLine("1 4 0 0 0 -1 0 0 0 - - x") + "end 0\n", "not a number in range"},
        {head + noteLine("1 0 0 0 0 -1 0 0 0 - - x") + "end 0\n", "no category"},
        {head + noteLine("1 1 0 6 0 -1 0 0 0 - - x") + "end 0\n", "not a number in range"},
        {head + noteLine("1 1 0 0 16777216 -1 0 0 0 - - x") + "end 0\n", "not a number in range"},
        {head + noteLine("1 1 0 0 0 1024 0 0 0 - - x") + "end 0\n", "a brigade no battle has"},
        {head + noteLine("1 1 0 0 0 -1 0 0 2 - - x") + "end 0\n", "not a number in range"},
        {head + noteLine("1 1 0 0 0 -1 0 0 0") + "end 0\n", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 300));
        const CBattleRecord::ReadResult r = CBattleRecord::Read(c.text, false);
        if (*c.reason == '\0') {
            ASSERT_TRUE(r.record) << r.error;
        } else {
            EXPECT_FALSE(r.record);
            EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        }
    }
    const RecordNote note = CBattleRecord::Read(head + good + "end 0\n", false).record->Notes().at(0);
    EXPECT_EQ(note.text, "Retreat:  Hale \\ \t \x01 end");
    EXPECT_EQ(note.repeats, 3u);
    EXPECT_EQ(note.unit, 70);
    EXPECT_EQ(note.group, (std::vector<std::uint32_t>{3, 4}));
    EXPECT_TRUE(note.sound.empty());
}

// A note's text goes on one line whatever it holds, and one longer than a note may be is cut
// where it would pass the bound, so the record stays readable.
TEST(BattleRecordFile, NoteTextsOfEveryByteReadBackAndLongOnesAreCut)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    std::string everyByte;
    for (int c = 1; c < 256; ++c)
        everyByte += static_cast<char>(c);
    const std::string tooLong = std::string(2000, '\\') + "tail";
    // Notes taken before the list knew the battle's time are saved at the record's moment.
    doc.GetFieldNotes().AddNote(
        std::make_unique<CFieldNote>(NOTE_INFORMATION, 0, everyByte, NOTE_LEFT, RgbColour{1, 2, 3}, nullptr, nullptr, 0, ""));
    doc.GetFieldNotes().AddNote(
        std::make_unique<CFieldNote>(NOTE_INFORMATION, 0, tooLong, NOTE_LEFT, RgbColour{}, nullptr, nullptr, 0, "a b"));
    doc.GetRecord().Start(doc);
    const CBattleRecord::ReadResult r = CBattleRecord::Read(doc.GetRecord().Store());
    ASSERT_TRUE(r.record) << r.error;
    ASSERT_EQ(r.record->Notes().size(), 2u);
    EXPECT_EQ(r.record->Notes()[0].text, everyByte);
    EXPECT_EQ(r.record->Notes()[0].colour, 0x010203u);
    EXPECT_EQ(r.record->Notes()[0].time, doc.GetClock().GetTime());
    // 3,072 escaped bytes: 1,536 backslashes.
    EXPECT_EQ(r.record->Notes()[1].text, std::string(1536, '\\'));
    // A sound that is no file name is not kept.
    EXPECT_TRUE(r.record->Notes()[1].sound.empty());
}

// However long the notes, the record keeps the newest of them that fit its share of the file,
// so that it always reads back.
TEST(BattleRecordFile, ARecordOfLongNotesKeepsTheNewestThatFitAndReadsBack)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    CFieldNotesList& notes = doc.GetFieldNotes();
    for (std::size_t i = 0; i < CFieldNotesList::kMaxNotes; ++i)
        notes.AddNote(std::make_unique<CFieldNote>(NOTE_HISTORY, static_cast<int>(i), std::string(2000, '\t'),
                                                   NOTE_LEFT, RgbColour{}, nullptr, nullptr, 0, ""));
    doc.GetRecord().Start(doc);
    const std::string text = doc.GetRecord().Store();
    EXPECT_LT(text.size(), kMaxRecordFileSize);
    const CBattleRecord::ReadResult r = CBattleRecord::Read(text);
    ASSERT_TRUE(r.record) << r.error;
    ASSERT_FALSE(r.record->Notes().empty());
    EXPECT_LT(r.record->Notes().size(), CFieldNotesList::kMaxNotes);
    EXPECT_EQ(r.record->Notes().back().number, static_cast<int>(CFieldNotesList::kMaxNotes) - 1);
}

// The clock keeps to the battle's calendar, but a record started at any 32-bit moment works
// out its next sample without overflow.
TEST(BattleRecordFile, ARecordStartedAtTheEndsOfThirtyTwoBitsFindsItsNextSample)
{
    const struct
    {
        std::int32_t now;
        std::int32_t expectedFirst;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
        {kBattleStart.GetTime() + 5, kBattleStart.GetTime() + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        doc.GetClock().SetArchivedState(1, c.now, 0, c.now, CLOCK_STOPPED);
        doc.GetRecord().Start(doc);
        doc.GetRecord().Resume(doc);
        ASSERT_EQ(doc.GetRecord().Samples().size(), 1u);
        EXPECT_EQ(doc.GetRecord().Samples()[0].time, c.expectedFirst);
    }
}

TEST(BattleRecordFile, ARecordReadsBackAsItWasStoredNamesAndAll)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    doc.GetBrigades()[3]->SetName("Brigade Ren\xe9 of the \"Ridge\"");
    doc.GetRecord().Start(doc);
    doc.GetRecord().OnNight(doc, 1);
    doc.GetRecord().OnDecision(doc, 0, 7);
    // A hash with leading zeros keeps all sixteen digits.
    doc.GetRecord().SetGameHash(0x000456789abcdef0ull);
    const std::string text = doc.GetRecord().Store();
    EXPECT_NE(text.find("\ngame 000456789abcdef0\n"), std::string::npos) << text.substr(0, 200);
    const CBattleRecord::ReadResult r = CBattleRecord::Read(text);
    ASSERT_TRUE(r.record) << r.error;
    EXPECT_EQ(*r.record, doc.GetRecord());
    EXPECT_EQ(r.record->Brigades()[3].name, "Brigade Ren\xe9 of the \"Ridge\"");
    EXPECT_EQ(r.record->Store(), text);
}

TEST(BattleRecordFile, TheRecordTakesTheGamesNameWithItsOwnEnding)
{
    EXPECT_EQ(RecordPathFor("/games/ridge.brv"), "/games/ridge.brvrec");
    EXPECT_EQ(RecordPathFor("/games/RIDGE.BRV"), "/games/RIDGE.brvrec");
    EXPECT_EQ(RecordPathFor("/games/battle"), "/games/battle.brvrec");
    EXPECT_EQ(RecordPathFor("/games/a.brv.old"), "/games/a.brv.old.brvrec");
}

}  // namespace
