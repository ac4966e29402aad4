/*
 * Drives CMediaSceneSound through a fake engine, so the test itself decides when a sound ends:
 * Finish names the file and Deliver passes the news on. The counter done rises once for a sound
 * that ran out and stays put for one stopped, missing or beyond the table.
 */
#include "desktop/present/media_scene_sound.h"

#include "core/host/scripted_message_box.h"
#include "core/toolkit/data_paths.h"
#include "desktop/test_app.h"
#include "fake_media_engine.h"
#include "temp_dir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

bool Logged(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(MediaSceneSound, AFilePlaysToItsEndOrUntilStopped)
{
    TestApp();
    CFakeMediaEngine engine;
    host::CScriptedMessageBox box;
    host::ScopedMessageBox installed{box};
    CMediaSceneSound sound;
    int done = 0;

    sound.PlayFile(DataFilePath(DATA_SOUND, "drum.wav"), [&] { ++done; });
    EXPECT_TRUE(Logged(engine.TakeLog(), "play drum.wav"));
    engine.Finish("drum.wav");
    engine.Deliver();
    EXPECT_EQ(done, 1);

    sound.PlayFile(DataFilePath(DATA_SOUND, "drum.wav"), [&] { ++done; });
    // Stopping drops the callback too: even after Deliver, done keeps the 1 from the first play.
    sound.Stop();
    engine.Deliver();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Logged(engine.TakeLog(), "close drum.wav"));

    // A sound that is not there is silence, without a word to the player.
    sound.PlayFile("/no/such/night.wav", [&] { ++done; });
    engine.Deliver();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(box.Calls().empty());
}

TEST(MediaSceneSound, TableEntriesPlayAndOnesBeyondTheTableStaySilent)
{
    TestApp();
    CFakeMediaEngine engine;
    CMediaSceneSound sound;
    TempDir folder;
    const std::string table = (folder.Path() / "SNDVICT.TXT").string();
    std::ofstream(table) << "drum.wav,0,5\ncharge.wav,0,5\n";
    int done = 0;
    sound.PlayTableEntry(table, 1, [&] { ++done; });
    // Entries count from 0, so entry 1 is the second row, charge.wav.
    const MediaDeviceId playing = engine.Playing("charge.wav");
    ASSERT_NE(playing, 0u);
    engine.Finish("charge.wav");
    engine.Deliver();
    EXPECT_EQ(done, 1);

    // Empties the log, since the first play's line would otherwise defeat the check below.
    engine.TakeLog();
    // Two rows give entries 0 and 1, so 2 is the first one past the end.
    sound.PlayTableEntry(table, 2, [&] { ++done; });
    engine.Deliver();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Logged(engine.TakeLog(), "play charge.wav"));
}

}  // namespace
