/*
 * Drives CTJukeBox and the MCI device classes against a fake media engine, a scripted message box,
 * a settable clock and timers that fire only when a test calls them. The fixture tests write a
 * sound table into a temporary folder, build a box on it, then ask for sounds and check the box's
 * state and the engine's log. A sound ends in two steps: Finish names the file and the result, and
 * Deliver brings the notification to the box, which may then start another sound. Preloading
 * happens in the constructor, so whatever it needs must be in place before.
 */
#include "fake_media_engine.h"

#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/host/timer.h"
#include "core/media/jukebox.h"
#include "core/toolkit/random.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

// Records the running client timers, one entry per client, and never fires one: a test takes the
// client from the map and calls OnTimer itself.
class CRecordingTimers final : public host::ITimerHost
{
public:
    std::uint16_t SetTimer(std::uint16_t id, std::uint32_t) override { return id; }
    void KillTimer(std::uint16_t) override {}
    std::uint16_t SetClientTimer(host::ITimerClient& client, std::uint16_t id, std::uint32_t ms) override
    {
        running[&client] = {id, ms};
        return id;
    }
    void KillClientTimer(host::ITimerClient& client, std::uint16_t) override { running.erase(&client); }

    std::map<host::ITimerClient*, std::pair<std::uint16_t, std::uint32_t>> running;
};

class JukeBoxTest : public ::testing::Test, public IJukeBoxOwner
{
protected:
    // Runs once the fixture's members exist, so the settings store is already in use when the
    // sound path is written. The files hold one byte and serve only to be found; odd.ogg exists so
    // that its refusal comes from its type, not from a missing file.
    void SetUp() override
    {
        ResetPresentationRandom();
        fs::create_directories(m_dir / "SOUND");
        m_store.Write("Install", "Sound_Path", (m_dir / "SOUND").string());
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "march.mid", "odd.ogg"})
            std::ofstream((m_dir / "SOUND" / name).string()) << "x";
        host::SetTimers(&m_timers);
    }
    // Boxes local to a test are gone by now, so their last timer calls still reached m_timers. The
    // host must let go of it before the members are destroyed.
    void TearDown() override
    {
        host::SetTimers(nullptr);
    }

    // The log is emptied after construction, so a test sees what its own requests cause and not
    // the opens and closes of preloading. The lambda reads m_now at each call, so raising m_now,
    // in milliseconds, moves the box's time.
    std::unique_ptr<CTJukeBox> Make(const std::string& table, std::uint8_t flags, IJukeBoxOwner* owner = nullptr)
    {
        const std::string path = (m_dir / "SNDLIST1.TXT").string();
        std::ofstream(path, std::ios::binary) << table;
        auto box = std::make_unique<CTJukeBox>(path, owner, flags, [this] { return m_now; });
        m_engine.TakeLog();
        return box;
    }

    void OnJukeBoxDone(std::uint16_t index, CTJukeBox& box) override
    {
        m_done.push_back(index);
        if (m_chain && !m_chain->empty()) {
            const int next = m_chain->front();
            m_chain->erase(m_chain->begin());
            box.Play(next);
        }
    }

    // Declaration order counts: m_dir comes from m_temp, and the scoped objects refer to m_store
    // and m_boxes. Destruction runs backwards, so each goes before what it refers to.
    TempDir m_temp{"brv-jukebox"};
    const fs::path m_dir = m_temp.Path();
    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings{m_store};
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_scopedBoxes{m_boxes};
    CRecordingTimers m_timers;
    CFakeMediaEngine m_engine;
    std::uint32_t m_now = 1000000;
    std::vector<std::uint16_t> m_done;
    std::vector<int>* m_chain = nullptr;
};

// Entries: 0 a type 0 prio 5; 1 b type 0 prio 3; 2 c type 0 prio 5; 3 d type 1; 4 e type 2 prio 2 / 30 s
constexpr const char* kTable = "# test sounds\n"
                               "a.wav,0,5\n"
                               "b.wav,0,3\n"
                               "c.wav,0,5\n"
                               "d.wav,1,0\n"
                               "e.wav,2,2,30\n";

TEST_F(JukeBoxTest, PreloadsEveryDeviceOpeningAndClosingEach)
{
    // This box is not the one under test. The table is rewritten and a second box built directly,
    // because Make would drop the log that is checked here.
    auto box = Make("", 0);
    const std::string path = (m_dir / "SNDLIST1.TXT").string();
    std::ofstream(path) << kTable;
    CTJukeBox loaded(path, nullptr, 0, [this] { return m_now; });
    EXPECT_EQ(loaded.GetDeviceCount(), 5u);
    const Log log = m_engine.TakeLog();
    EXPECT_EQ(log.size(), 15u);
    EXPECT_EQ(log.front(), "open a.wav");
    EXPECT_EQ(log.back(), "close e.wav");
    EXPECT_EQ(std::count(log.begin(), log.end(), "play a.wav"), 0);
    EXPECT_TRUE(m_boxes.Calls().empty());
    EXPECT_EQ(loaded.GetRandomHigh(), 4);
}

TEST_F(JukeBoxTest, PreloadingStopsAtTheFirstEntryWithoutDevice)
{
    // devices counts the entries before the first one that gets none; a b.wav behind that entry is
    // not reached. A.WAV still counts, although the file on disk is lower case.
    const struct {
        const char* table;
        std::size_t devices;
    } cases[] = {
        {"a.wav\n12\nb.wav\n", 1},          // a number has no device
        {"a.wav\n7b.wav\nb.wav\n", 1},      // nor a name that starts with a digit
        {"a.wav\nodd.ogg\nb.wav\n", 1},     // nor a file that is not wave or MIDI
        {"march.mid\nmissing.wav\nb.wav\n", 1},
        {"A.WAV\nmarch.mid\n", 2},
    };
    for (const auto& c : cases) {
        auto box = Make(c.table, 0);
        EXPECT_EQ(box->GetDeviceCount(), c.devices) << c.table;
    }
    // The missing file was reported by its device, whatever the error switch says.
    ASSERT_EQ(m_boxes.Calls().size(), 1u);
    EXPECT_EQ(m_boxes.Calls()[0].text.rfind("CTMciDevice() constructor failed:\nCould not open\nFile:<", 0), 0u);
    EXPECT_NE(m_boxes.Calls()[0].text.find("missing.wav>\nError code:2"), std::string::npos);
}

TEST_F(JukeBoxTest, BadLinesAreReportedAndLeaveThePlayerSilent)
{
    auto box = Make("a.wav,0,1\nb.wav,5,1,9\n#\nc.wav,0,9\n", 0);
    const std::string path = (m_dir / "SNDLIST1.TXT").string();
    ASSERT_EQ(m_boxes.Calls().size(), 2u);
    EXPECT_EQ(m_boxes.Calls()[0].text, "CTJukeBox::LoadSoundTable: Bad value at line 2: " + path + " 5 1 9\n");
    EXPECT_EQ(m_boxes.Calls()[1].text, "CTJukeBox::LoadSoundTable: Bad value at line 4: " + path + " 0 9 0\n");
    EXPECT_EQ(m_boxes.Calls()[0].icon, host::MsgIcon::Exclamation);
    EXPECT_EQ(box->GetCount(), 1u);
    EXPECT_EQ(box->GetDeviceCount(), 0u);
    EXPECT_FALSE(box->Play(0));
}

TEST_F(JukeBoxTest, MissingOrEmptyTableRefusesEverything)
{
    CTJukeBox missing((m_dir / "none.txt").string(), nullptr, JB_AMBIENT);
    EXPECT_TRUE(m_boxes.Calls().empty());
    EXPECT_EQ(missing.GetRandomHigh(), 0xFFFF);
    EXPECT_FALSE(missing.Play(0));
    auto comments = Make("# nothing\n#\n", JB_AMBIENT);
    EXPECT_EQ(comments->GetRandomHigh(), 0xFFFF);
    EXPECT_FALSE(comments->Start());
    EXPECT_TRUE(m_engine.TakeLog().empty());
}

TEST_F(JukeBoxTest, RequestsWhilePlayingFollowTypeAndPriority)
{
    auto box = Make(kTable, 0);
    ASSERT_TRUE(box->Play(0));
    EXPECT_EQ(m_engine.TakeLog(), (Log{"open a.wav", "play a.wav"}));

    EXPECT_FALSE(box->Play(0));  // the same sound again
    EXPECT_FALSE(box->Play(1));  // lower priority
    EXPECT_FALSE(box->Play(3));  // idle-only
    EXPECT_TRUE(m_engine.TakeLog().empty());

    // Equal priority takes over: the old sound stops and its late abort changes nothing.
    ASSERT_TRUE(box->Play(2));
    EXPECT_EQ(m_engine.TakeLog(), (Log{"stop a.wav", "open c.wav", "play c.wav"}));
    m_engine.Deliver();
    EXPECT_TRUE(box->IsBusy());
    EXPECT_EQ(box->GetCurrent(), 2);
    // The second stop belongs to the handling of the abort: the old device is stopped and closed
    // while the new sound stays current.
    EXPECT_EQ(m_engine.TakeLog(), (Log{"stop a.wav", "close a.wav"}));

    m_engine.Finish("c.wav");
    m_engine.Deliver();
    EXPECT_FALSE(box->IsBusy());
    EXPECT_EQ(box->GetCurrent(), CTJukeBox::kNone);
    EXPECT_EQ(box->GetPrevious(), 2);
    EXPECT_TRUE(box->Play(3));  // idle now
}

TEST_F(JukeBoxTest, QueuedSoundsWaitForACompletedSoundNotAnAborted)
{
    auto box = Make(kTable, 0);
    ASSERT_TRUE(box->Play(1));
    EXPECT_TRUE(box->Play(4));  // queued: priority 2 under 3
    EXPECT_EQ(box->GetQueue(), std::vector<std::uint16_t>{4});
    EXPECT_EQ(m_engine.Playing("e.wav"), 0u);
    m_engine.Finish("b.wav", MCI_NOTIFY_SUCCESSFUL);
    m_engine.Deliver();
    EXPECT_NE(m_engine.Playing("e.wav"), 0u);
    EXPECT_EQ(box->GetCurrent(), 4);

    // Once stopped, the queue stays put.
    m_engine.Finish("e.wav");
    m_engine.Deliver();
    ASSERT_TRUE(box->Play(1));
    // Sound 4 started at 1000000 and may run once in 30 s. At 1031000 it can be queued again;
    // without this step the request would be refused.
    m_now += 31000;
    EXPECT_TRUE(box->Play(4));
    // A stop ends the sound as aborted, which, unlike a successful end, doesn't start the queued
    // one.
    box->StopCurrent();
    m_engine.Deliver();
    EXPECT_FALSE(box->IsBusy());
    EXPECT_EQ(m_engine.Playing("e.wav"), 0u);
    EXPECT_EQ(box->GetQueue(), std::vector<std::uint16_t>{4});
}

// Priority 4 over 1 lets the type 2 sound take over at once instead of joining the queue. The
// interval goes before priority: within 30 s of its last run the sound is refused even when the
// box is idle.
TEST_F(JukeBoxTest, QueuedSoundOfHigherPriorityTakesOverOncePerInterval)
{
    auto box = Make("low.wav,0,1\ne.wav,2,4,30\n", JB_ON_DEMAND);
    std::ofstream((m_dir / "SOUND" / "low.wav").string()) << "x";
    ASSERT_TRUE(box->Play(1));
    m_engine.Finish("e.wav");
    m_engine.Deliver();
    EXPECT_FALSE(box->Play(1));  // within 30 s, idle or not
    ASSERT_TRUE(box->Play(0));
    EXPECT_FALSE(box->Play(1));
    EXPECT_EQ(box->GetCurrent(), 0);
    m_now += 30001;
    ASSERT_TRUE(box->Play(1));
    EXPECT_EQ(box->GetCurrent(), 1);
    EXPECT_EQ(m_engine.Playing("low.wav"), 0u);
}

TEST_F(JukeBoxTest, CyclingAndRandomChainsStayInTheirRange)
{
    auto cycle = Make(kTable, JB_CYCLE);
    cycle->SetRandomRange(2, 4);
    ASSERT_TRUE(cycle->Play(4));
    // A superseded end still moves the cycle on. From 4, the top of the range, it goes to 2, the
    // bottom, and not to entry 0.
    m_engine.Finish("e.wav", MCI_NOTIFY_SUPERSEDED);
    m_engine.Deliver();
    EXPECT_EQ(cycle->GetCurrent(), 2);
    m_engine.Finish("c.wav");
    m_engine.Deliver();
    EXPECT_EQ(cycle->GetCurrent(), 3);
    cycle.reset();

    auto random = Make("a.wav\nb.wav\nc.wav\nd.wav\ne.wav\n", JB_RANDOM);
    random->SetRandomRange(1, 3);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(random->IsBusy() || random->Start());
        const std::uint16_t cur = random->GetCurrent();
        EXPECT_GE(cur, 1);
        EXPECT_LE(cur, 3);
        const char* names[] = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"};
        m_engine.Finish(names[cur]);
        m_engine.Deliver();
    }
}

TEST_F(JukeBoxTest, AmbientTimerRunsUntilDisabled)
{
    auto box = Make("a.wav,1\nb.wav,1\nc.wav,1\n", JB_AMBIENT);
    box->SetTimerParams(220, 40);
    box->SetRandomRange(0, 1);
    ASSERT_TRUE(box->Start());
    ASSERT_EQ(m_timers.running.size(), 1u);
    EXPECT_EQ(m_timers.running.begin()->second, (std::pair<std::uint16_t, std::uint32_t>{1, 220}));
    EXPECT_EQ(box->GetTimerId(), 1u);
    EXPECT_LE(box->GetCurrent(), 1);

    // Ticks while it plays ask for idle-only sounds and are refused; once idle, most ticks start one.
    host::ITimerClient* client = m_timers.running.begin()->first;
    // The first tick finds the sound that Start began, so that one is counted too. A round ends
    // the sound it finds, which leaves the box idle for the next tick.
    int started = 0;
    for (int tick = 0; tick < 100; ++tick) {
        client->OnTimer(1);
        if (box->IsBusy()) {
            ++started;
            EXPECT_LE(box->GetCurrent(), 1);
            const char* names[] = {"a.wav", "b.wav"};
            m_engine.Finish(names[box->GetCurrent()]);
            m_engine.Deliver();
        }
    }
    EXPECT_GT(started, 45);
    EXPECT_LT(started, 75);

    box->Enable(false);
    EXPECT_TRUE(m_timers.running.empty());
    EXPECT_EQ(box->GetTimerId(), 0u);
    EXPECT_FALSE(box->Play(2));
    box->Enable(true);
    EXPECT_TRUE(m_timers.running.empty());  // switching on does not restart the loop
    // Index 2 lies outside the range 0 to 1 set above: the range limits the box's own choice, not
    // a direct request.
    EXPECT_TRUE(box->Play(2));
}

TEST_F(JukeBoxTest, OnDemandDevicesComeAndGoAndTheOwnerHearsEachEnd)
{
    std::vector<int> chain{1, 2};
    m_chain = &chain;
    auto box = Make(kTable, JB_ON_DEMAND, this);
    EXPECT_EQ(box->GetDeviceCount(), 0u);
    ASSERT_TRUE(box->Play(0));
    EXPECT_EQ(box->GetDeviceCount(), 1u);
    m_engine.Finish("a.wav");
    m_engine.Deliver();  // the owner asks for b, then c
    // An aborted end reaches the owner like a successful one. Sound 1 with priority 3 could follow
    // sound 0 with priority 5 only because the box had let go of the old sound before it called
    // the owner.
    m_engine.Finish("b.wav", MCI_NOTIFY_ABORTED);
    m_engine.Deliver();
    EXPECT_EQ(m_done, (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(box->GetCurrent(), 2);
    EXPECT_EQ(box->GetDeviceCount(), 1u);

    // A sound that takes over leaves the list holding only its own device.
    ASSERT_TRUE(box->Play(0));
    m_engine.Deliver();
    EXPECT_EQ(box->GetCurrent(), 0);
    EXPECT_TRUE(box->IsBusy());
    EXPECT_EQ(box->GetDeviceCount(), 1u);
    m_engine.Finish("a.wav");
    m_engine.Deliver();
    EXPECT_EQ(m_done.back(), 0);
    EXPECT_EQ(box->GetDeviceCount(), 0u);
}

TEST_F(JukeBoxTest, FailedPlayStartsNothing)
{
    m_engine.failPlay.insert("b.wav");
    auto box = Make(kTable, 0);
    EXPECT_FALSE(box->Play(1));
    EXPECT_FALSE(box->IsBusy());
    EXPECT_TRUE(m_boxes.Calls().empty());
    EXPECT_FALSE(box->Play(-1));
    EXPECT_FALSE(box->Play(5));
}

TEST(MciDevice, OpenFailureIsKeptAndExplained)
{
    CFakeMediaEngine engine;
    engine.requireFiles = false;
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox scoped(boxes);
    engine.failOpen.insert("gone.wav");
    CTWaveDevice device;
    EXPECT_EQ(device.GetProduct(), "TRN1234567");
    EXPECT_FALSE(device.SetFile("/x/gone.wav", 7));
    // Play tries to open the file again, which puts the second open gone.wav into the log below,
    // and the error stays readable afterwards.
    EXPECT_FALSE(device.Play(nullptr));
    EXPECT_EQ(device.GetLastError(), MCIERR_FILE_NOT_FOUND);
    std::string text;
    device.GetErrorText(text);
    EXPECT_NE(text.find("Cannot find the specified file"), std::string::npos);

    ASSERT_TRUE(device.SetFile("/x/here.wav", 3));
    EXPECT_EQ(device.GetProduct(), "fake waveaudio");
    EXPECT_EQ(device.GetLastError(), 0u);
    EXPECT_TRUE(device.SetFile("/x/other.wav", 4));  // open: the new name is only noted
    EXPECT_EQ(device.GetUserValue(), 4);
    EXPECT_EQ(engine.TakeLog(), (Log{"open gone.wav", "open gone.wav", "open here.wav"}));
    CTMciDevice untyped;
    untyped.GetErrorText(text);
    EXPECT_EQ(text, "Unknown error: 0");
}

}  // namespace
