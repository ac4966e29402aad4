#include "desktop/app/quit_signals.h"
#include "desktop/test_app.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The signal reaches the game on its own thread, once; a second one meets the handler that
// was there before, so a game that no longer answers still goes.
TEST(QuitSignals, DeliverTheFirstSignalOnTheEventLoopAndThenStepAside)
{
    TestApp();
    struct sigaction before = {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
    std::vector<int> heard;
    {
        CQuitSignals quit([&](int signal) { heard.push_back(signal); });
        ASSERT_TRUE(quit.IsInstalled());
        ASSERT_EQ(raise(SIGTERM), 0);
        // Nothing runs inside the handler itself.
        EXPECT_TRUE(heard.empty());
        QElapsedTimer clock;
        clock.start();
        while (heard.empty() && clock.elapsed() < 2000)
            QTest::qWait(5);
        EXPECT_EQ(heard, std::vector<int>{SIGTERM});

        struct sigaction now = {};
        ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, before.sa_handler);
        ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
