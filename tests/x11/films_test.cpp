// The films as a player reaches them: History > Films from the keyboard, the prompts on the
// status bar as the items are passed, the film played in its dialog and the dialog closed with
// a click on its close spot.

#include "desktop/app/command_ids.h"
#include "desktop/app/command_table.h"
#include "desktop/app_fixture.h"
#include "desktop/present/video_dialog.h"
#include "desktop/present/video_wnd.h"
#include "x11/x_session.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

using namespace x11test;

class XFilms : public GameFixture
{
};

TEST_F(XFilms, HistoryFilmsFromTheKeyboardPlaysTheFilmAndTheCloseSpotEndsIt)
{
    if (!std::filesystem::exists(std::string(BRV_BIN_DIR) + "/VIDEO/ENDDAY1.AVI"))
        GTEST_SKIP() << "films not generated";
    ASSERT_TRUE(ActivateAndWait(frame));
    ASSERT_TRUE(Run(ID_CMD_START));

    // Alt+H opens History, F its Films, whose first item is then the one under the keyboard.
    ASSERT_TRUE(PressKey("alt+h"));
    ASSERT_TRUE(PressKey("f"));
    EXPECT_TRUE(WaitUntil([&] { return frame->PromptPaneText().toStdString() == PromptOf(ID_FILM_TERRAIN).prompt; }))
        << frame->PromptPaneText().toStdString();
    ASSERT_TRUE(PressKey("Down"));
    EXPECT_TRUE(WaitUntil([&] { return frame->PromptPaneText().toStdString() == PromptOf(ID_FILM_ARTILLERY).prompt; }))
        << frame->PromptPaneText().toStdString();
    SaveShot("films_menu");

    // "1" is End of Day 1. The dialog runs its own loop: what a player does there happens
    // from a timer inside it.
    bool watched = false;
    auto watch = [&](CVideoDialog* dialog) {
        EXPECT_EQ(dialog->GetVideo(), "ENDDAY1.AVI");
        EXPECT_FALSE(doc->GetClock().IsRunning());
        ASSERT_TRUE(WaitUntil([&] { return dialog->IsPlaying() && dialog->CurrentFrame() > 30; }, 8000));
        SaveShot("films_endday1_playing");
        // The film stands in the frame at its own proportions.
        const QImage film = dialog->VideoFrame()->grab().toImage();
        EXPECT_EQ(film.pixel(119, 2) & 0xFFFFFF, 0u);
        EXPECT_NE(film.pixel(119, 78) & 0xFFFFFF, 0u);

        ASSERT_TRUE(WaitUntil([&] { return !dialog->IsPlaying(); }, 10000));
        EXPECT_TRUE(WaitUntil([&] { return !dialog->VideoFrame()->isVisible(); }, 1000));
        SaveShot("films_endday1_still");
        watched = true;
        const QPoint spot = dialog->mapToGlobal(dialog->CloseRect().center());
        ASSERT_TRUE(ClickAt(spot.x(), spot.y()));
        // A click that missed must not leave the dialog's loop running for ever.
        if (!WaitUntil([&] { return !dialog->isVisible(); }, 5000)) {
            ADD_FAILURE() << "the close spot did not end the dialog";
            dialog->reject();
        }
    };
    // Looks for the dialog from the event loop, without waiting inside it, so that the dialog's
    // own loop is the one that finds it.
    std::function<void()> poll = [&] {
        if (auto* dialog = dynamic_cast<CVideoDialog*>(QApplication::activeModalWidget()))
            watch(dialog);
        else
            QTimer::singleShot(10, poll);
    };
    QTimer::singleShot(0, poll);
    ASSERT_TRUE(PressKey("1"));
    ASSERT_TRUE(WaitUntil([&] { return watched && QApplication::activeModalWidget() == nullptr; }, 30000));
    EXPECT_TRUE(WaitUntil([&] { return doc->GetClock().IsRunning(); }));
    Run(ID_CMD_STOP);
}

// On a large screen the film plays at a whole multiple of its size; F11 puts it over the whole
// screen, above the film's dialog and with the keyboard, and Escape brings the dialog back.
TEST_F(XFilms, TheFullScreenKeyShowsTheFilmAboveEverythingAndEscapeComesBack)
{
    if (!std::filesystem::exists(std::string(BRV_BIN_DIR) + "/VIDEO/RIFLES.AVI"))
        GTEST_SKIP() << "films not generated";
    ASSERT_TRUE(ActivateAndWait(frame));
    bool done = false;
    auto watch = [&](CVideoDialog* dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog->IsPlaying() && dialog->CurrentFrame() > 3; }, 8000));
        // 1920 x 1080: twice the presentation's size, and the film twice its own.
        EXPECT_EQ(dialog->Scale(), 2);
        EXPECT_EQ(dialog->size(), CVideoDialog::BaseSize() * 2);
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWindow() == dialog->windowHandle(); }, 3000));
        ASSERT_TRUE(PressKey("F11"));
        ASSERT_TRUE(WaitUntil([&] { return dialog->IsFullScreen(); }, 3000));
        QWidget* full = dialog->VideoFrame()->Screen()->FullScreen();
        ASSERT_TRUE(WaitUntil([&] { return full->isVisible() && full->geometry() == full->screen()->geometry(); }, 3000));
        const std::vector<unsigned long> order = StackingOrder();
        EXPECT_TRUE(WaitUntil([&] { return FocusedXWindow() == full->winId(); }, 3000)) << "Escape would not reach it";
        EXPECT_TRUE(!order.empty() && StackingOrder().back() == full->winId()) << "the dialog stands over it";
        SaveShot("films_full_screen");
        ASSERT_TRUE(PressKey("Escape"));
        EXPECT_TRUE(WaitUntil([&] { return !dialog->IsFullScreen(); }, 3000));
        EXPECT_TRUE(dialog->isVisible());
        done = true;
        dialog->accept();
    };
    std::function<void()> poll = [&] {
        if (auto* dialog = dynamic_cast<CVideoDialog*>(QApplication::activeModalWidget()))
            watch(dialog);
        else
            QTimer::singleShot(10, poll);
    };
    QTimer::singleShot(0, poll);
    ASSERT_TRUE(Run(ID_FILM_RIFLES));
    EXPECT_TRUE(done);
}
