/*
 * Drives CAviPlayer against a fake video engine that records the commands it receives, and
 * compares that log with the expected one. No test hands the engine to a player; the fixture's
 * engine only has to exist while its players work. A typical test opens a film, empties the log,
 * sets the engine's position or mode by hand, calls one player method and takes the log. The alias
 * counters are shared by the players of the whole process, so the tests cannot assume where they
 * start.
 */
#include "fake_video_engine.h"

#include "core/media/video_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Supplies no window and ignores notifications. The tests use it for its address, which they
// compare with the target the engine last received.
class CParent final : public IVideoParent
{
public:
    std::unique_ptr<IVideoWindow> CreateVideoWindow() override { return nullptr; }
    void OnMediaNotify(std::uint32_t, MediaDeviceId) override {}
};

class AviPlayerTest : public ::testing::Test
{
protected:
    // A player with its film open, the log emptied.
    CAviPlayer& Opened()
    {
        // EXPECT is needed here because the ASSERT macros return without a value, which a function
        // with a result does not allow.
        EXPECT_TRUE(m_player.OpenFile("/films/a.avi", &m_parent));
        m_engine.TakeLog();
        return m_player;
    }

    // Members are destroyed in reverse order, so the player closes its devices while the engine
    // and the parent still exist.
    CFakeVideoEngine m_engine;
    CParent m_parent;
    CAviPlayer m_player;
};

// The next alias after a, as the players hand them out.
std::string NextAlias(const std::string& a, const std::string& prefix, int first)
{
    // Takes the number behind the prefix, adds one and goes back to first once the range is used
    // up. With 26 aliases, Vid25 gives 26, which is past 0 + 25, so Vid0 follows; VidF26 gives 27,
    // past 1 + 25, so VidF1 follows.
    const int n = std::stoi(a.substr(prefix.size())) + 1;
    return prefix + std::to_string(n > first + CAviPlayer::kAliases - 1 ? first : n);
}

TEST_F(AviPlayerTest, AliasesGoRoundAfterTwentySixAndNeverPassTheirRange)
{
    // Whatever the counters stand at, 27 players in a row pass the turning point once.
    for (int i = 0; i < 27; ++i) {
        // Each player is destroyed at the end of its turn, yet numbering goes on, because the
        // counters do not belong to the player. One opening asks for a device alias and then a
        // film alias, hence 54 entries after 27 turns.
        CAviPlayer player;
        ASSERT_TRUE(player.OpenFile("/films/a.avi", &m_parent));
    }
    ASSERT_EQ(m_engine.aliases.size(), 54u);
    bool deviceWrapped = false;
    bool fileWrapped = false;
    // Even entries are device aliases and odd ones film aliases. Starting at 2 gives each pair a
    // predecessor to compare with.
    for (std::size_t i = 2; i < m_engine.aliases.size(); i += 2) {
        const std::string& device = m_engine.aliases[i];
        const std::string& file = m_engine.aliases[i + 1];
        EXPECT_EQ(device, NextAlias(m_engine.aliases[i - 2], "Vid", 0));
        EXPECT_EQ(file, NextAlias(m_engine.aliases[i - 1], "VidF", 1));
        deviceWrapped |= m_engine.aliases[i - 2] == "Vid25" && device == "Vid0";
        fileWrapped |= m_engine.aliases[i - 1] == "VidF26" && file == "VidF1";
    }
    EXPECT_TRUE(deviceWrapped);
    EXPECT_TRUE(fileWrapped);

    // This player has opened nothing, but error text is available all the same and carries the
    // current values of both counters. A code the engine does not know yields false.
    std::string text;
    ASSERT_TRUE(m_player.GetErrorText(MCIERR_FILE_NOT_FOUND, text));
    EXPECT_NE(text.find("\nDevAlias:" + std::to_string(CAviPlayer::DeviceAliasCounter()) +
                        " FileAlias:" + std::to_string(CAviPlayer::FileAliasCounter())),
              std::string::npos)
        << text;
    EXPECT_FALSE(m_player.GetErrorText(12345, text));
}

TEST_F(AviPlayerTest, OpeningAsksForTheWindowLengthAndProductAndTellsTheParentOfSteps)
{
    m_engine.length = 72;
    ASSERT_TRUE(m_player.OpenFile("/films/a.avi", &m_parent));
    EXPECT_TRUE(m_player.IsOpen());
    EXPECT_EQ(m_player.GetLength(), 72u);
    EXPECT_EQ(m_player.GetProduct(), "fake film driver");
    EXPECT_EQ(m_player.GetVideoWindow(), m_engine.WindowOf(m_player.GetFileId()));
    EXPECT_EQ(m_player.GetNotifyWindow(), &m_parent);
    // Away from both ends a step has frames to cover, so a command really reaches the engine and
    // its target can be checked.
    m_engine.position = 10;
    ASSERT_TRUE(m_player.StepForward());
    EXPECT_EQ(m_engine.lastTarget, &m_parent);
}

TEST_F(AviPlayerTest, FilmThatDoesNotOpenLeavesTheDeviceOpenUntilClosed)
{
    // Opening takes two stages, first the driver's device and then the film on it. When the second
    // fails, the first stays open and keeps its id until Close or the destructor releases it.
    m_engine.failFile = true;
    EXPECT_FALSE(m_player.OpenFile("/films/missing.avi", &m_parent));
    EXPECT_FALSE(m_player.IsOpen());
    EXPECT_NE(m_player.GetDeviceId(), 0u);
    EXPECT_EQ(m_engine.open.size(), 1u);
    m_player.Close();
    EXPECT_TRUE(m_engine.open.empty());
    EXPECT_EQ(m_player.GetDeviceId(), 0u);

    // A player that goes away after such a failure closes its device too.
    {
        CAviPlayer other;
        EXPECT_FALSE(other.OpenFile("/films/missing.avi", &m_parent));
        EXPECT_EQ(m_engine.open.size(), 1u);
    }
    EXPECT_TRUE(m_engine.open.empty());

    // With the device refused, no film alias may be requested. VidF also begins with Vid, so the
    // prefix test alone could not tell the two kinds apart; the second check does.
    m_engine.failDevice = true;
    EXPECT_FALSE(m_player.OpenFile("/films/a.avi", &m_parent));
    EXPECT_EQ(m_engine.aliases.back().rfind("Vid", 0), 0u);
    EXPECT_EQ(m_engine.aliases.back().find("VidF"), std::string::npos);  // the film was not tried
}

TEST_F(AviPlayerTest, StepsAreFiveFramesOrWhatIsLeftUpToEitherEnd)
{
    // A step covers the smaller of five frames and the distance to the end. In a film of 72
    // frames, 70 forward leaves 2, and 3 backward leaves 3. At an end, or past it as at 80, no
    // command is sent and the call still succeeds.
    const struct {
        std::uint32_t position;
        bool forward;
        Log expected;
    } cases[] = {
        {3, false, {"step 3 back"}},  {0, false, {}},  {40, false, {"step 5 back"}}, {1, false, {"step 1 back"}},
        {70, true, {"step 2"}},       {72, true, {}},  {0, true, {"step 5"}},        {80, true, {}},
    };
    CAviPlayer& player = Opened();
    for (const auto& c : cases) {
        m_engine.position = c.position;
        EXPECT_TRUE(c.forward ? player.StepForward() : player.StepBack()) << c.position;
        EXPECT_EQ(m_engine.TakeLog(), c.expected) << c.position << (c.forward ? " forward" : " back");
    }
}

TEST_F(AviPlayerTest, ResumeGoesOnOnlyFromInsideTheFilm)
{
    // At frames 0 and 1 and at the end, 72, the player sends the same seek and play as
    // PlayFromStart. From 2 to 71 it plays on from where it stands. A film that is still seeking
    // is paused first.
    const struct {
        std::uint32_t position;
        std::uint32_t mode;
        Log expected;
    } cases[] = {
        {0, MCI_MODE_STOP, {"seek", "play"}},  {1, MCI_MODE_PAUSE, {"seek", "play"}},
        {2, MCI_MODE_PAUSE, {"play"}},         {71, MCI_MODE_PAUSE, {"play"}},
        {72, MCI_MODE_STOP, {"seek", "play"}}, {30, MCI_MODE_SEEK, {"pause", "play"}},
    };
    CAviPlayer& player = Opened();
    for (const auto& c : cases) {
        m_engine.position = c.position;
        m_engine.mode = c.mode;
        EXPECT_TRUE(player.Resume()) << c.position;
        EXPECT_EQ(m_engine.TakeLog(), c.expected) << c.position;
        // Either way the window that hears of the steps hears of the play.
        EXPECT_EQ(m_engine.lastTarget, &m_parent) << c.position;
    }
    m_engine.position = 30;
    m_engine.mode = MCI_MODE_PAUSE;
    player.Resume(true);
    EXPECT_EQ(m_engine.TakeLog(), Log{"play full"});
}

TEST_F(AviPlayerTest, PauseActsOnlyOnAFilmThatMoves)
{
    CAviPlayer idle;
    EXPECT_TRUE(idle.Pause());  // nothing open
    CAviPlayer& player = Opened();
    // Stopped, paused and merely open films get no command, but Pause reports success for them
    // too, just as it does with nothing open.
    const struct {
        std::uint32_t mode;
        Log expected;
    } cases[] = {
        {MCI_MODE_STOP, {}},        {MCI_MODE_PAUSE, {}},       {MCI_MODE_OPEN, {}},
        {MCI_MODE_PLAY, {"pause"}}, {MCI_MODE_SEEK, {"pause"}}, {MCI_MODE_RECORD, {"pause"}},
    };
    for (const auto& c : cases) {
        m_engine.mode = c.mode;
        EXPECT_TRUE(player.Pause()) << c.mode;
        EXPECT_EQ(m_engine.TakeLog(), c.expected) << c.mode;
    }
}

TEST_F(AviPlayerTest, StatusThatCannotBeAskedReadsAsNotReadyAndFrameZero)
{
    EXPECT_EQ(m_player.GetMode(), MCI_MODE_NOT_READY);  // nothing open
    CAviPlayer& player = Opened();
    m_engine.mode = MCI_MODE_PLAY;
    m_engine.position = 17;
    EXPECT_EQ(player.GetMode(), MCI_MODE_PLAY);
    EXPECT_EQ(player.GetPosition(), 17u);
    // The engine still stands at frame 17 and playing, so the fallback values below come from the
    // failed query alone.
    m_engine.failStatus = true;
    EXPECT_EQ(player.GetMode(), MCI_MODE_NOT_READY);
    EXPECT_EQ(player.GetPosition(), 0u);
}

TEST_F(AviPlayerTest, PlayFromStartShowsTheWindowAndPlayFromStartToDoesNot)
{
    CAviPlayer& player = Opened();
    auto* window = m_engine.WindowOf(player.GetFileId());
    ASSERT_NE(window, nullptr);
    // A second parent, so that the target of a play command can be told from the one given at
    // opening.
    CParent dialog;
    ASSERT_TRUE(player.PlayFromStart(&dialog));
    EXPECT_EQ(m_engine.TakeLog(), (Log{"seek", "play"}));
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(m_engine.lastTarget, &dialog);
    EXPECT_EQ(player.GetNotifyWindow(), &m_parent);  // steps still go to the parent

    // The play above showed the window. Hiding it by hand makes it visible whether the next call
    // shows it again.
    window->shown = false;
    ASSERT_TRUE(player.PlayFromStartTo(&dialog, true));
    EXPECT_EQ(m_engine.TakeLog(), (Log{"seek", "play full"}));
    EXPECT_FALSE(window->shown);
    // PlayFromStartTo replaces the window that hears of later steps, which PlayFromStart left
    // unchanged.
    EXPECT_EQ(player.GetNotifyWindow(), &dialog);

    // A null target is passed on as it is; the stored notify window does not take its place.
    ASSERT_TRUE(player.PlayFromStart(nullptr));
    EXPECT_EQ(m_engine.lastTarget, nullptr);
}

// A plain test without the fixture, so no fake engine exists. Pause still succeeds because there
// is nothing to stop, while Resume and PlayFromStart fail because there is nothing to play.
TEST(AviPlayer, WithoutAnEngineNothingOpensAndNothingBreaks)
{
    CAviPlayer player;
    EXPECT_FALSE(player.OpenFile("/films/a.avi", nullptr));
    EXPECT_FALSE(player.PlayFromStart(nullptr));
    EXPECT_TRUE(player.Pause());
    EXPECT_FALSE(player.Resume());
    EXPECT_EQ(player.GetMode(), MCI_MODE_NOT_READY);
    EXPECT_EQ(player.GetProduct(), CAviPlayer::kNoProduct);
}

}  // namespace
