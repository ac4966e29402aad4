// The after-action report as a player reaches it after the first scenario's historical
// battle at Turbo, up to the evening of July 3: from the History menu, and from the
// button on the night scene; and from the victory scene of a battle that is decided.

#include "core/game/battle_report.h"
#include "desktop/app/command_ids.h"
#include "desktop/app_fixture.h"
#include "desktop/info/after_action_dlg.h"
#include "core/game/app_options.h"
#include "desktop/present/night_dlg.h"
#include "desktop/present/victory_dlg.h"
#include "x11/x_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <functional>

using namespace x11test;

namespace {

class XAfterAction : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        if (HasFatalFailure())
            return;
        if (!std::filesystem::exists(std::string(BRV_BIN_DIR) + "/july1.brv"))
            GTEST_SKIP() << "the scenarios are not built";
        // An empty current folder: the game opens the scenario beside the program.
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(Folder());
        StartOptions options;
        options.showMaximized = false;
        Start(options);
    }
    void TearDown() override
    {
        AppHarness::TearDown();
        if (!m_oldCurrent.isEmpty())
            QDir::setCurrent(m_oldCurrent);
    }

    // Acts on every modal window of type D from the event loop while the battle runs; each look
    // hands the work on to the next one.
    template <class D>
    static void WhileModal(std::function<void(D&)> act, bool& stop)
    {
        QTimer::singleShot(0, [act = std::move(act), &stop]() mutable { LookForModal<D>(std::move(act), stop); });
    }
    template <class D>
    static void LookForModal(std::function<void(D&)> act, bool& stop)
    {
        if (stop)
            return;
        if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget()))
            act(*d);
        QTimer::singleShot(20, [act = std::move(act), &stop]() mutable { LookForModal<D>(std::move(act), stop); });
    }

    QString m_oldCurrent;
};

TEST_F(XAfterAction, AfterThreeDaysAtTurboTheReportShowsEveryDayOnEveryTab)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    EXPECT_EQ(doc->GetPathName(), std::string(BRV_BIN_DIR) + "/july1.brv");
    doc->OnSpeed(1);
    doc->OnStart();

    // The nights pass with a look at the report from the night scene of July 2.
    bool stop = false;
    int nights = 0;
    bool reportFromNight = false;
    WhileModal<CNightDlg>(
        [&](CNightDlg& night) {
            if (!night.property("counted").toBool()) {
                night.setProperty("counted", true);
                ++nights;
            }
            if (nights == 2 && !reportFromNight) {
                auto* button = night.findChild<QPushButton*>(QStringLiteral("afterActionReport"));
                ASSERT_NE(button, nullptr);
                EXPECT_TRUE(WaitUntil([&] { return button->isVisible(); }));
                QTest::qWait(300);
                SaveShot("after_action_night_button");
                reportFromNight = true;
                button->click();
                return;
            }
            static_cast<QDialog&>(night).done(1);
        },
        stop);
    WhileModal<CAfterActionDlg>(
        [&](CAfterActionDlg& report) {
            if (!reportFromNight || nights != 2)
                return;
            EXPECT_NE(dynamic_cast<CNightDlg*>(report.parentWidget()), nullptr);
            QTest::qWait(300);
            SaveShot("after_action_from_night");
            report.accept();
        },
        stop);

    const std::int32_t evening = CBattleTime::FromFields(2000, 7, 3, 19, 30)->GetTime();
    CTimeMgr& clock = doc->GetClock();
    while (clock.GetTime() < evening) {
        if (clock.IsRunning())
            clock.OnTimer(clock.GetTimerId());
        QApplication::processEvents();
    }
    stop = true;
    doc->OnStop();
    EXPECT_EQ(nights, 2);
    EXPECT_TRUE(reportFromNight);

    // History > After-Action Report...: every tab, with the three days on the charts.
    bool looked = false;
    std::function<void()> look = [&] {
        auto* report = dynamic_cast<CAfterActionDlg*>(QApplication::activeModalWidget());
        if (!report) {
            QTimer::singleShot(20, look);
            return;
        }
        const ChartAxis axis = BattleAxis(report->Record());
        QStringList days;
        for (const ChartAxis::Mark& m : axis.marks)
            if (m.dayStart)
                days << QString::fromStdString(m.label);
        EXPECT_EQ(days, QStringList({"July 1", "July 2", "July 3"}));
        EXPECT_EQ(axis.nights.size(), 2u);
        report->resize(1040, 760);
        const char* names[] = {"strength", "casualties", "zones", "formations", "map"};
        for (int tab = 0; tab < CAfterActionDlg::kTabCount; ++tab) {
            report->Tabs()->setCurrentIndex(tab);
            QTest::qWait(150);
            SaveShot(QStringLiteral("after_action_%1").arg(names[tab]));
        }
        looked = true;
        report->accept();
    };
    QTimer::singleShot(0, look);
    ASSERT_TRUE(frame->Commands().Execute(ID_HIST_AFTER_ACTION));
    EXPECT_TRUE(looked);
    // The game was suspended behind the report and stays as it was (stopped) afterwards.
    EXPECT_FALSE(doc->GetClock().IsRunning());
}

// July 3 in free play with the computer commanding both armies is decided before noon. The
// victory scene, on the screen, shows the report's button whole and uncovered at the foot of
// the scene; a click of the X server's pointer on it opens the report over the scene, and the
// scene is there again when the report closes.
TEST_F(XAfterAction, TheVictorySceneOfADecidedBattleOpensTheReportFromItsButton)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    g_app.PlayType = PLAY_FREE;
    g_app.Side = SIDE_BOTH;
    ASSERT_TRUE(app->OpenDocumentFile(std::string(BRV_BIN_DIR) + "/july3.brv"));
    // The Confederate army has lost three quarters of its men: the first assessment decides the
    // battle for the Union, whatever the tuning of the battle makes of the morning.
    CBrigadeList& brigades = doc->GetBrigades();
    for (std::size_t i = 66; i < brigades.GetSize(); ++i) {
        if (CBrigade* brigade = brigades.GetAt(i); brigade && brigade->GetStrength() > 3) {
            CasualtyRecord loss;
            loss.m_wounded = static_cast<std::uint16_t>(brigade->GetStrength() * 3 / 4);
            loss.m_total = loss.m_wounded;
            brigade->ApplyCasualties(loss);
        }
    }
    doc->SetComputerCommandsBoth(true);
    doc->OnSpeed(1);
    doc->OnStart();

    bool stop = false, clicked = false, reportSeen = false, continued = false;
    QElapsedTimer sinceClick;
    int clicks = 0;
    WhileModal<CVictoryDlg>(
        [&](CVictoryDlg& victory) {
            if (reportSeen) {
                // Back from the report: the scene is still there, and the battle goes on.
                EXPECT_TRUE(victory.isVisible());
                continued = true;
                static_cast<QDialog&>(victory).done(1);
                return;
            }
            if (clicked) {
                // A click the window manager swallowed (the scene not yet taking input) is given
                // again; a button that opens nothing fails the test instead of holding it.
                auto* button = victory.findChild<QPushButton*>(QStringLiteral("afterActionReport"));
                if (sinceClick.elapsed() > 20000 || !button) {
                    ADD_FAILURE() << "the report's button opened nothing";
                    static_cast<QDialog&>(victory).done(1);
                } else if (sinceClick.elapsed() > 3000 * clicks) {
                    ActivateAndWait(&victory, 2000);
                    const QPoint at = button->mapToGlobal(button->rect().center());
                    ++clicks;
                    ClickAt(at.x(), at.y());
                }
                return;
            }
            auto* button = victory.findChild<QPushButton*>(QStringLiteral("afterActionReport"));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(WaitUntil([&] { return button->isVisible() && victory.isVisible(); }));
            // The scene on top with the focus, placed where the window manager puts it, before
            // the pointer aims at its button.
            EXPECT_TRUE(ActivateAndWait(&victory, 10000));
            // Whole on the scene, nothing over it, the scene whole on the screen.
            EXPECT_TRUE(victory.rect().contains(button->geometry())) << button->geometry().x() << ","
                                                                      << button->geometry().y();
            EXPECT_EQ(victory.childAt(button->geometry().center()), button);
            EXPECT_FALSE(button->text().isEmpty());
            // Where the server has the scene and any frame round it: Qt's frame geometry can be
            // stale for a while after the window manager has placed it.
            const QRect screen(QPoint(0, 0), victory.screen()->geometry().size() * victory.devicePixelRatioF());
            EXPECT_TRUE(screen.contains(ScreenRectOf(victory.winId())));
            SaveShot("victory_after_action_button");
            const QPoint at = button->mapToGlobal(button->rect().center());
            clicked = true;
            clicks = 1;
            sinceClick.start();
            ASSERT_TRUE(ClickAt(at.x(), at.y()));
        },
        stop);
    WhileModal<CAfterActionDlg>(
        [&](CAfterActionDlg& report) {
            if (reportSeen)
                return;
            EXPECT_NE(dynamic_cast<CVictoryDlg*>(report.parentWidget()), nullptr);
            ASSERT_TRUE(WaitUntil([&] { return report.isVisible(); }));
            QTest::qWait(300);
            SaveShot("victory_after_action_report");
            reportSeen = true;
            report.accept();
        },
        stop);

    const std::int32_t evening = CBattleTime::FromFields(2000, 7, 3, 19, 30)->GetTime();
    CTimeMgr& clock = doc->GetClock();
    // A stopped clock (a dialog nobody answers) must not hold the test for ever.
    QElapsedTimer wall;
    wall.start();
    while (!continued && clock.GetTime() < evening && wall.elapsed() < 120000) {
        if (clock.IsRunning())
            clock.OnTimer(clock.GetTimerId());
        QApplication::processEvents();
    }
    stop = true;
    doc->OnStop();
    EXPECT_TRUE(clicked) << "the battle was not decided by the evening";
    EXPECT_TRUE(reportSeen);
    EXPECT_TRUE(continued);
}

}  // namespace
