// A save is one unit: the battle record and the replay beside the game are written first, the
// game last, each whole or not at all, and each says which game it was saved with. Whatever
// stops a save on the way, the game on disk is the old one or the new one, and the files
// beside it belong to it or are known not to.

#include "core/archive/game_file.h"
#include "core/game/battle_record.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/order_log.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/random.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <stdexcept>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> NamesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The hash a record file names, if it names one.
std::optional<std::uint64_t> RecordedGame(const std::string& recordPath)
{
    const CBattleRecord::ReadResult read = CBattleRecord::Read(FileText(recordPath));
    EXPECT_TRUE(read.record) << recordPath << ": " << read.error;
    return read.record ? read.record->GetGameHash() : std::nullopt;
}

struct StopSave : std::runtime_error
{
    StopSave() : std::runtime_error("the save was stopped") {}
};

// The test game opened from a file as the player opens one, fought by the computer on both
// sides, and saved as the player saves (with its record and replay).
class SaveUnit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPresentationRandom();
        CBrellhavenDoc builder;
        BuildTestGame(builder);
        for (const auto& b : builder.GetBrigades())
            if (b->IsPending() && !IsOnMap(b->GetPoint(0)))
                b->SetPositions(Point{4, 212}, Point{4, 212});
        ASSERT_TRUE(builder.SaveGame(start, CBrellhavenDoc::WithRecord::no).ok);
    }
    // Opens the game and starts the clock; what the open told the player.
    std::vector<std::string> Open(CBrellhavenDoc& doc, const std::string& path)
    {
        doc.SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_BOTH, true, false});
        const std::size_t before = boxes.Calls().size();
        const bool opened = doc.OnOpenDocument(path);
        std::vector<std::string> told = TextsSince(before);
        EXPECT_TRUE(opened) << (told.empty() ? "" : told.back());
        doc.SetComputerCommandsBoth(true);
        doc.OnSpeed(SPEED_TURBO);
        doc.OnStart();
        return told;
    }
    // Saves as the player saves; what the save told the player.
    std::vector<std::string> Save(CBrellhavenDoc& doc)
    {
        const std::size_t before = boxes.Calls().size();
        EXPECT_TRUE(doc.OnSaveDocument(saved));
        return TextsSince(before);
    }
    std::vector<std::string> TextsSince(std::size_t first) const
    {
        std::vector<std::string> texts;
        for (std::size_t i = first; i < boxes.Calls().size(); ++i)
            texts.push_back(boxes.Calls()[i].text);
        return texts;
    }
    static void Play(CBrellhavenDoc& doc, int ticks)
    {
        CTimeMgr& clock = doc.GetClock();
        for (int i = 0; i < ticks; ++i) {
            if (!clock.IsRunning())
                doc.OnStart();
            clock.OnTimer(clock.GetTimerId());
        }
    }

    TempDir dir{"brv-save-test"};
    const std::string start = dir / "start.brv";
    const std::string saved = dir / "saved.brv";
    const std::string record = RecordPathFor(saved);
    const std::string replay = ReplayPathFor(saved);
    host::CMemorySettingsStore store;
    host::ScopedSettings scopedStore{store};
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox scopedBoxes{boxes};
};

TEST_F(SaveUnit, TheFilesBesideTheGameCarryTheHashOfTheGameSavedWithThem)
{
    CBrellhavenDoc doc;
    Open(doc, start);
    Play(doc, 12);
    EXPECT_EQ(Save(doc), std::vector<std::string>{});
    const std::uint64_t hash = GameHash(FileBytes(saved));
    EXPECT_EQ(RecordedGame(record), hash);
    EXPECT_EQ(ReadReplayFile(replay).endHash, hash);
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::vector<std::string>{"saved.brv", "saved.brvrec", "saved.brvreplay", "start.brv"}));

    // Opened again, both are taken up: the record goes on, the log goes on with a reload.
    const std::size_t logged = ReadReplayFile(replay).entries.size();
    CBrellhavenDoc again;
    EXPECT_EQ(Open(again, saved), std::vector<std::string>{});
    EXPECT_EQ(again.GetRecord().GetTicks(), doc.GetRecord().GetTicks());
    ASSERT_GT(again.GetOrderLog().entries.size(), logged);
    EXPECT_EQ(again.GetOrderLog().entries[logged].kind, OrderKind::reload);
}

// A save stopped just before it puts one of its files in place, as a kill there would stop it:
// the old game stays, the files already in place are the new save's, and opening the old game
// knows them for another game's: it says so and starts its record and replay afresh.
TEST_F(SaveUnit, ASaveStoppedBetweenItsFilesLeavesTheOldGameAndFilesKnownNotToBeItsOwn)
{
    const struct
    {
        const char* stopBefore; // the file whose rename does not happen
        bool newRecord;
        bool newReplay;
    } cases[] = {
        {"saved.brvrec", false, false},
        {"saved.brvreplay", true, false},
        {"saved.brv", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stopped before ") + c.stopBefore);
        fs::remove(saved);
        fs::remove(record);
        fs::remove(replay);
        {
            CBrellhavenDoc doc;
            Open(doc, start);
            Play(doc, 12);
            Save(doc);
            const Bytes oldGame = FileBytes(saved);
            const Bytes oldRecord = FileBytes(record);
            const Bytes oldReplay = FileBytes(replay);
            Play(doc, 12);
            doc.SetBeforeRenameHook([&](const std::string& path) {
                if (fs::path(path).filename() == c.stopBefore)
                    throw StopSave();
            });
            EXPECT_THROW(doc.OnSaveDocument(saved), StopSave);
            EXPECT_EQ(FileBytes(saved), oldGame);
            EXPECT_EQ(FileBytes(record) != oldRecord, c.newRecord);
            EXPECT_EQ(FileBytes(replay) != oldReplay, c.newReplay);
            // Nothing half done is left behind.
            EXPECT_EQ(NamesIn(dir.Path()).size(), 4u);
        }
        const std::uint64_t game = GameHash(FileBytes(saved));
        EXPECT_EQ(RecordedGame(record) != game, c.newRecord);
        EXPECT_EQ(ReadReplayFile(replay).endHash != game, c.newReplay);

        CBrellhavenDoc opened;
        const std::vector<std::string> told = Open(opened, saved);
        if (!c.newRecord && !c.newReplay) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].find("After-Action Report") != std::string::npos, c.newRecord) << told[0];
        EXPECT_EQ(told[0].find("replay of this battle") != std::string::npos, c.newReplay) << told[0];
        // The record begins at the moment of loading; the log too, with the game as it stands.
        EXPECT_EQ(opened.GetRecord().GetTicks(), 0u);
        EXPECT_EQ(opened.GetRecord().GetStartTime(), opened.GetClock().GetTime());
        if (c.newReplay) {
            for (const OrderEntry& e : opened.GetOrderLog().entries)
                EXPECT_NE(e.kind, OrderKind::reload);
            EXPECT_EQ(opened.GetOrderLog().startHash, game);
            EXPECT_EQ(opened.GetTicks(), 0u);
        }
    }
}

// A file beside the game that cannot be written (here: read-only) does not stop the save, and
// the player is told which it was; the one left from before is known not to belong.
TEST_F(SaveUnit, AFileBesideTheGameThatCannotBeWrittenIsReportedAndTheGameIsSaved)
{
    for (const std::string* stuck : {&record, &replay}) {
        SCOPED_TRACE(*stuck);
        fs::remove(saved);
        fs::remove(record);
        fs::remove(replay);
        CBrellhavenDoc doc;
        Open(doc, start);
        Play(doc, 12);
        Save(doc);
        const Bytes oldStuck = FileBytes(*stuck);
        ASSERT_EQ(::chmod(stuck->c_str(), 0444), 0);
        Play(doc, 12);
        const std::vector<std::string> told = Save(doc);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("could not be written"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(*stuck), std::string::npos) << told[0];
        EXPECT_EQ(FileBytes(*stuck), oldStuck);
        const std::uint64_t game = GameHash(FileBytes(saved));
        EXPECT_EQ(RecordedGame(record) == game, stuck != &record);
        EXPECT_EQ(ReadReplayFile(replay).endHash == game, stuck != &replay);

        // Without the replay: SaveGame reports the record alone.
        const GameFileResult again = doc.SaveGame(saved);
        EXPECT_TRUE(again.ok);
        EXPECT_EQ(again.recordProblem.empty(), stuck != &record) << again.recordProblem;
        EXPECT_TRUE(again.replayProblem.empty());
        ::chmod(stuck->c_str(), 0644);
    }
}

// A game saved beside a record of the earlier format, which names no game, takes it when it
// stands at the game's moment, as before.
// The record as an earlier format wrote it: version 2 without the field notes, version 1
// without the game's line as well.
std::string EarlierFormat(CBattleRecord record, int version)
{
    if (version < 2)
        record.SetGameHash(std::nullopt);
    const std::string stored = record.Store();
    std::string text;
    for (std::size_t pos = 0; pos < stored.size();) {
        const std::size_t nl = stored.find('\n', pos);
        const std::string line = stored.substr(pos, nl + 1 - pos);
        pos = nl + 1;
        if (line.rfind("note ", 0) != 0)
            text += line;
    }
    text.replace(text.find("RECORD 3\n"), 9, "RECORD " + std::to_string(version) + "\n");
    const std::string body = text.substr(0, text.rfind("end "));
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : body) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "%x", crc ^ 0xFFFFFFFFu);
    return body + "end " + sum + "\n";
}

// A game saved beside a record of the earlier format, which names no game, takes it when it
// stands at the game's moment, as before.
TEST_F(SaveUnit, ARecordOfTheFirstFormatIsTakenByTheGamesMomentAsBefore)
{
    CBrellhavenDoc doc;
    Open(doc, start);
    Play(doc, 12);
    ASSERT_TRUE(doc.SaveGame(saved).ok);
    WriteFileSafely(record, EarlierFormat(doc.GetRecord(), 1));

    CBrellhavenDoc opened;
    const GameFileResult loaded = opened.LoadGame(saved);
    ASSERT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.recordProblem.empty()) << loaded.recordProblem;
    EXPECT_EQ(opened.GetRecord().GetTicks(), doc.GetRecord().GetTicks());
    EXPECT_EQ(opened.GetRecord().GetGameHash(), std::nullopt);

    // Of another moment, it is not taken.
    Play(doc, 12);
    ASSERT_TRUE(doc.SaveGame(saved, CBrellhavenDoc::WithRecord::no).ok);
    const GameFileResult later = opened.LoadGame(saved);
    ASSERT_TRUE(later.ok);
    EXPECT_NE(later.recordProblem.find("another moment"), std::string::npos) << later.recordProblem;
}

// What the player reads of a note, and what the window does with it.
struct NoteLook
{
    int category, number, layout, icon, kind, repeats;
    RgbColour colour;
    int unit;
    std::vector<int> group;
    std::string text, sound;
    bool alert;
    std::int32_t time, lastTime;
    bool operator==(const NoteLook& o) const
    {
        return category == o.category && number == o.number && layout == o.layout && icon == o.icon &&
               kind == o.kind && repeats == o.repeats && colour.r == o.colour.r && colour.g == o.colour.g &&
               colour.b == o.colour.b && unit == o.unit && group == o.group && text == o.text && sound == o.sound &&
               alert == o.alert && time == o.time && lastTime == o.lastTime;
    }
};

std::vector<NoteLook> NotesOf(const CBrellhavenDoc& doc)
{
    std::vector<NoteLook> looks;
    const CFieldNotesList& notes = doc.GetFieldNotes();
    for (std::size_t i = 0; i < notes.GetNoteCount(); ++i) {
        const CFieldNote& n = notes.GetNote(i);
        std::vector<int> group;
        for (const CPlayingPiece* p : n.GetGroup())
            group.push_back(doc.IndexOfBrigade(p));
        looks.push_back({n.GetCategory(), n.GetNumber(), n.GetLayout(), n.GetIconId(), n.GetKind(), n.GetRepeats(),
                         n.GetColour(), doc.IndexOfBrigade(n.GetUnit()), group, n.GetText(), n.GetSound(),
                         n.IsAlert(), n.GetTime(), n.GetLastTime()});
    }
    return looks;
}

// A game opened again shows the field notes it was saved with, repeats folded as they were and
// folding on; a record of the earlier format, which kept no notes, loads with none.
TEST_F(SaveUnit, AReopenedGameKeepsItsFieldNotes)
{
    CBrellhavenDoc doc;
    Open(doc, start);
    Play(doc, 12);
    CFieldNotesList& notes = doc.GetFieldNotes();
    notes.Clear();  // the notes the battle posted meanwhile: these are ours
    CBrigade* hale = doc.GetBrigades()[70];
    const std::int32_t now = doc.GetClock().GetTime();
    auto note = [&](int category, std::string text, CPlayingPiece* unit, int kind) {
        auto n = std::make_unique<CFieldNote>(category, 7, std::move(text), NOTE_NUMBERED, ColourByIndex(2), unit,
                                              nullptr, 0, "");
        n->SetKind(kind);
        return n;
    };
    notes.SetTime(now);
    notes.AddNote(note(NOTE_INFORMATION, "Retreat:  Hale's Brigade", hale, 503));
    notes.SetTime(now + 600);
    notes.AddNote(note(NOTE_INFORMATION, "Retreat:  Hale's Brigade", hale, 503));
    notes.AddAlert(note(NOTE_WARNING, "Shattered:  Hale's Brigade", hale, 509));
    auto arrival = note(NOTE_INFORMATION, "Arrived: Kelsall's Division", doc.GetBrigades()[3], 0);
    arrival->SetGroup({doc.GetBrigades()[3], doc.GetBrigades()[4]});
    notes.AddNote(std::move(arrival));
    notes.AddNote(std::make_unique<CFieldNote>(NOTE_HISTORY, 2, "Zone 4\tUnion\tConfederate\nDead\t12\t30 \\ more",
                                               NOTE_ICON_ABOVE, ColourByIndex(15), nullptr, nullptr, 178, "hist02.wav"));
    const std::vector<NoteLook> before = NotesOf(doc);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(before[0].repeats, 2);
    ASSERT_TRUE(doc.OnSaveDocument(saved));

    CBrellhavenDoc opened;
    EXPECT_TRUE(Open(opened, saved).empty());
    EXPECT_EQ(NotesOf(opened), before);
    // The retreat line goes on counting within its half hour.
    opened.GetFieldNotes().SetTime(now + 1200);
    opened.GetFieldNotes().AddNote(note(NOTE_INFORMATION, "Retreat:  Hale's Brigade", opened.GetBrigades()[70], 503));
    EXPECT_EQ(opened.GetFieldNotes().GetNoteCount(), 4u);
    EXPECT_EQ(opened.GetFieldNotes().GetNote(0).GetRepeats(), 3);

    // The same record without its notes, as version 2 wrote it.
    WriteFileSafely(record, EarlierFormat(opened.GetRecord(), 2));
    CBrellhavenDoc older;
    const GameFileResult loaded = older.LoadGame(saved);
    ASSERT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.recordProblem.empty()) << loaded.recordProblem;
    EXPECT_EQ(older.GetRecord().GetTicks(), opened.GetRecord().GetTicks());
    EXPECT_EQ(older.GetFieldNotes().GetNoteCount(), 0u);
}

// Opening a game clears what killed saves left in its folder: temporary files nobody holds, of
// any age; one a writer holds locked stays.
TEST_F(SaveUnit, OpeningAGameClearsTheLeftoversOfKilledSavesInItsFolder)
{
    {
        CBrellhavenDoc doc;
        Open(doc, start);
        ASSERT_TRUE(doc.OnSaveDocument(saved));
    }
    const std::string left = dir / ".saved.brv.brvtmp-Ab12Cd";
    const std::string held = dir / ".saved.brvrec.brvtmp-Ef34Gh";
    std::ofstream(left) << "half a game";
    std::ofstream(held) << "a record being written";
    const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    CBrellhavenDoc opened;
    Open(opened, saved);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(held));
    ::close(fd);
    CBrellhavenDoc again;
    Open(again, saved);
    EXPECT_FALSE(fs::exists(held));
}

// A child saves again and again and is killed at random moments. After every kill the game on
// disk is whole and loads, and every file beside it is whole and names the game it was saved
// with: that game, or another, which loading then tells.
TEST_F(SaveUnit, SavesKilledAtRandomLeaveAWholeGameWithFilesThatBelongOrAreKnownNotTo)
{
    {
        CBrellhavenDoc doc;
        Open(doc, start);
        Play(doc, 6);
        ASSERT_TRUE(doc.OnSaveDocument(saved));
    }
    void* shared =
        ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* finished = new (shared) std::atomic<int>(0);

    std::mt19937 random(11);
    constexpr int kKills = 40;
    int belonging = 0;
    int foreign = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        finished->store(-1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                CBrellhavenDoc doc;
                doc.SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_BOTH, true, false});
                if (!doc.OnOpenDocument(start))
                    ::_exit(2);
                doc.SetComputerCommandsBoth(true);
                doc.OnSpeed(SPEED_TURBO);
                Play(doc, kill % 5);
                finished->store(0);
                for (;;) {
                    Play(doc, 1);
                    if (!doc.OnSaveDocument(saved))
                        ::_exit(3);
                    finished->fetch_add(1);
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const int saves = std::uniform_int_distribution<int>(0, 2)(random);
        while (finished->load() < saves && std::chrono::steady_clock::now() < deadline)
            ::usleep(50);
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << WEXITSTATUS(status);

        SCOPED_TRACE("after kill " + std::to_string(kill));
        CBrellhavenDoc check;
        const GameFileResult loaded = check.LoadGame(saved);
        ASSERT_TRUE(loaded.ok) << loaded.detail;
        const std::uint64_t game = GameHash(FileBytes(saved));
        const std::optional<std::uint64_t> recordHash = RecordedGame(record);
        ASSERT_TRUE(recordHash.has_value());
        EXPECT_EQ(loaded.recordProblem.empty(), *recordHash == game) << loaded.recordProblem;
        const ReplayRecord log = ReadReplayFile(replay);
        (*recordHash == game && log.endHash == game ? belonging : foreign) += 1;
        for (const std::string& name : NamesIn(dir.Path()))
            EXPECT_TRUE(name == "start.brv" || name.starts_with("saved.") || IsSaveTemporaryName(name))
                << name;
    }
    ::munmap(shared, sizeof(std::atomic<int>));
    // Most kills fall while a save writes, before anything is renamed.
    EXPECT_GT(belonging, kKills / 4);
    RecordProperty("foreign", foreign);

    // Opening the game clears the killed saves' temporary files.
    CBrellhavenDoc opened;
    Open(opened, saved);
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::vector<std::string>{"saved.brv", "saved.brvrec", "saved.brvreplay", "start.brv"}));
}

} // namespace
