/*
 * Runs scene commands in the full game and checks what becomes of the battle clock. Each test arms
 * WhenModal before it runs the command, because the command does not return while its dialog is
 * open.
 */
#include "desktop/app/command_ids.h"
#include "desktop/app/window_helpers.h"
#include "desktop/present/scroll_text_dlg.h"

#include "desktop/app_fixture.h"
#include "scene_test_support.h"

#include <QPushButton>

namespace {

class SceneCommands : public GameFixture
{
protected:
    // Runs the designer's Union victory and answers it with the button of that id.
    void DecideWith(int button)
    {
        WhenModal([button](QDialog& d) { static_cast<QPushButton*>(GetControl(&d, button))->click(); });
        // A failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(Run(ID_DES_VICTORY_UNION_HOLDS));
    }
};

TEST_F(SceneCommands, ContinuingTheBattleRunsTheClockAgain)
{
    doc->OnStart();
    DecideWith(1);
    EXPECT_TRUE(doc->GetClock().IsRunning());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(SceneCommands, QuittingClosesTheGameWithTheClockStopped)
{
    doc->OnStart();
    doc->SetModifiedFlag(false);
    DecideWith(301);
    EXPECT_FALSE(doc->GetClock().IsRunning());
    // The frame may close after the command has returned, so events are processed for up to five
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 5000));
}

TEST_F(SceneCommands, RestartingBeginsJulyFirstAgain)
{
    doc->OnStart();
    const std::int32_t start = doc->GetClock().GetTime();
    // Moves the clock on, so that a restart can be told from simply continuing.
    doc->GetClock().SetTime(start + 7200);
    doc->SetModifiedFlag(false);
    DecideWith(302);
    EXPECT_EQ(doc->GetClock().GetTime(), start);
    EXPECT_TRUE(doc->GetClock().IsRunning());
}

TEST_F(SceneCommands, AnAddressStopsTheBattleWhileItIsRead)
{
    doc->OnStart();
    // Starts as true so that the check below fails if the dialog never opened.
    bool runningDuring = true;
    WhenModal([&](QDialog& d) {
        runningDuring = doc->GetClock().IsRunning();
        EXPECT_NE(qobject_cast<CScrollTextDlg*>(&d), nullptr);
        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(10, 10));
    });
    ASSERT_TRUE(Run(ID_HIST_TARV_ADDRESS));
    EXPECT_FALSE(runningDuring);
    EXPECT_TRUE(doc->GetClock().IsRunning());
}

}  // namespace
