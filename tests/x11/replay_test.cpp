// A free-play hour of the first morning played through the X server (paths dragged
// with the pointer, orders from the keys and their dialogs), saved, then played
// again by `brvtool replay` and by File > Watch Replay: both reach the saved game.

#include "desktop/app_fixture.h"

#include "core/archive/game_file.h"
#include "core/game/order_log.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/helpers.h"
#include "core/units/brigade.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_router.h"
#include "desktop/controls/rotary_ctl.h"
#include "desktop/view/view_input.h"
#include "x11/x_session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QRadioButton>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>

using namespace x11test;

namespace {

class XReplay : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        if (HasFatalFailure())
            return;
        StartOptions options;
        options.showMaximized = false;
        options.firstGame = (QCoreApplication::applicationDirPath() + "/july1.brv").toStdString();
        Start(options);
    }

    bool Run(std::uint16_t id) { return frame->Commands().Execute(id); }
    CBattleMapView& View() { return *static_cast<CBattleMapView*>(frame->GetView()); }
    CBrigade& B(int i) { return *doc->GetBrigades()[static_cast<std::size_t>(i)]; }
    QPoint Screen(Point board)
    {
        const Point w = View().GetScroller().BoardToWindow(board);
        return View().mapToGlobal(QPoint(w.x, w.y));
    }
    // The Union brigades on the board whose pieces can be seen.
    std::vector<int> VisibleUnion()
    {
        std::vector<int> found;
        const Rect seen = View().GetScroller().GetVisibleRect();
        for (int i = 0; i < 66; ++i) {
            const Point p = B(i).GetPoint(0);
            if (B(i).IsOnBoard() && p.x > seen.left + 30 && p.x < seen.right - 60 && p.y > seen.top + 20 &&
                p.y < seen.bottom - 20)
                found.push_back(i);
        }
        return found;
    }
    // Drags a path from the brigade's piece to a point beside it.
    bool DragPath(int brigade, int dx, int dy)
    {
        const Point at = B(brigade).GetPoint(0);
        const QPoint from = Screen(at);
        const QPoint to = Screen({at.x + dx, at.y + dy});
        const std::size_t orders = doc->GetOrderLog().entries.size();
        Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                 QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2), "mousemove",
                 QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
        return WaitUntil([&] { return doc->GetOrderLog().entries.size() > orders; }, 3000);
    }
    // Clicks a brigade's piece, which selects it alone.
    bool Pick(int brigade)
    {
        const QPoint at = Screen(B(brigade).GetPoint(0));
        ClickAt(at.x(), at.y());
        return WaitUntil([&] {
            return View().GetSelection().GetCount() == 1 && View().GetSelection().GetAt(0) == &B(brigade);
        });
    }
    // A key that opens an order dialog; once it is up, a click on the first of its radio
    // buttons that is not chosen (none for the aim) and the key keys on its focused
    // control, then Return.
    bool OrderByDialog(const QString& key, const QStringList& keys, bool onDial = false)
    {
        const std::size_t orders = doc->GetOrderLog().entries.size();
        auto answer = std::make_shared<std::function<void(int)>>();
        *answer = [keys, onDial, answer](int tries) {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible()) {
                // Not up yet: look again a little later.
                if (tries > 0)
                    QTimer::singleShot(200, [answer, tries] { (*answer)(tries - 1); });
                return;
            }
            if (onDial) {
                for (QWidget* w : dialog->findChildren<QWidget*>())
                    if (dynamic_cast<CTRotaryCtl*>(w))
                        w->setFocus();
            } else {
                for (QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
                    if (!radio->isChecked()) {
                        const QPoint at = radio->mapToGlobal(QPoint(8, radio->height() / 2));
                        ClickAt(at.x(), at.y());
                        break;
                    }
                }
            }
            for (const QString& k : keys)
                PressKey(k);
            SaveShot(onDial ? "replay-aim" : "replay-order");
            PressKey("Return");
        };
        QTimer::singleShot(300, [answer] { (*answer)(25); });
        // The keys go to the map again: a closed dialog leaves the focus nowhere without a window manager.
        Refocus();
        PressKey(key);
        return WaitUntil([&] { return doc->GetOrderLog().entries.size() > orders; }, 6000);
    }
    void Refocus()
    {
        ActivateAndWait(frame);
        View().setFocus();
        WaitUntil([&] { return View().hasFocus(); });
    }
    void RunFor(std::int32_t battleSeconds)
    {
        const std::int32_t end = doc->GetClock().GetTime() + battleSeconds;
        ASSERT_TRUE(WaitUntil([&] { return doc->GetClock().GetTime() >= end; }, 60000));
    }
};

}  // namespace

TEST_F(XReplay, FreePlayHourReplaysToTheSavedGameHeadlessAndOnTheMap)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    View().setFocus();
    ASSERT_TRUE(Run(ID_PLAY_FREE_UNION));
    ASSERT_TRUE(Run(ID_SPEED_TURBO));
    const std::int32_t start = doc->GetClock().GetTime();
    ASSERT_TRUE(Run(ID_CMD_START));
    RunFor(600);

    std::vector<int> union_ = VisibleUnion();
    ASSERT_GE(union_.size(), 4u) << "too few Union pieces in view";
    // Paths for four brigades, an entrenchment, an engagement and a disengagement order,
    // an aim, a Step from the stopped clock, a speed change, an undo and its redo.
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_TRUE(DragPath(union_[k], 40, k % 2 == 0 ? 16 : -16)) << "path " << k;
    ASSERT_TRUE(Pick(union_[0]));
    EXPECT_TRUE(OrderByDialog("ctrl+e", {}));
    RunFor(900);
    ASSERT_TRUE(Pick(union_[1]));
    EXPECT_TRUE(OrderByDialog("ctrl+d", {}));
    EXPECT_TRUE(OrderByDialog("ctrl+a", {"Right", "Right"}, true));
    Refocus();
    PressKey("ctrl+s");
    ASSERT_TRUE(WaitUntil([&] { return !doc->GetClock().IsRunning(); }));
    const std::int32_t before = doc->GetClock().GetTime();
    PressKey("Return");
    EXPECT_TRUE(WaitUntil([&] { return doc->GetClock().GetTime() > before; }));
    ASSERT_TRUE(Pick(union_[2]));
    const std::size_t orders = doc->GetOrderLog().entries.size();
    PressKey("ctrl+t");
    WaitUntil([&] { return doc->GetOrderLog().entries.size() > orders; });
    PressKey("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return doc->GetOrderLog().entries.back().kind == OrderKind::undo; }));
    PressKey("ctrl+y");
    EXPECT_TRUE(WaitUntil([&] { return doc->GetOrderLog().entries.back().kind == OrderKind::redo; }));
    ASSERT_TRUE(Run(ID_SPEED_FAST));
    ASSERT_TRUE(Run(ID_CMD_START));
    RunFor(300);
    ASSERT_TRUE(Run(ID_SPEED_TURBO));
    RunFor(start + 3600 - doc->GetClock().GetTime());
    SaveShot("replay-battle");

    int given = 0;
    for (const OrderEntry& e : doc->GetOrderLog().entries)
        given += e.kind != OrderKind::options ? 1 : 0;
    EXPECT_GE(given, 12);

    // Saved as a player saves: Save As with a name.
    const std::string saved = Path("hour.brv");
    files.answers.push_back(saved);
    ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    ASSERT_TRUE(FileReadable(ReplayPathFor(saved)));
    const std::vector<std::uint8_t> savedBytes = ReadWholeFile(saved, 8u << 20);

    // Headless: the same game at the end, byte for byte, and the outcome line.
    QProcess tool;
    const std::string replayed = Path("replayed.brv");
    tool.start(QCoreApplication::applicationDirPath() + "/brvtool",
               {"replay", QString::fromStdString(ReplayPathFor(saved)), "--save", QString::fromStdString(replayed)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QByteArray outcome = tool.readAllStandardOutput().trimmed();
    const CBattleTime end(doc->GetClock().GetTime());
    EXPECT_TRUE(outcome.contains(QByteArray::fromStdString("{\"time\":\"" + ShortDateText(end) + " " + TimeText(end))))
        << outcome.toStdString();
    EXPECT_EQ(ReadWholeFile(replayed, 8u << 20), savedBytes);

    // On the map: watched at the fastest pace to its end.
    box.Clear();
    files.answers.push_back(ReplayPathFor(saved));
    ASSERT_TRUE(Run(ID_FILE_WATCH_REPLAY));
    ASSERT_TRUE(doc->IsReplaying());
    ASSERT_TRUE(Run(ID_SPEED_TURBO));
    RunFor(1200);
    SaveShot("replay-watching");
    ASSERT_TRUE(WaitUntil([&] { return doc->IsReplayFinished(); }, 60000));
    EXPECT_TRUE(doc->ReplayReachedSavedGame());
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_NE(box.Calls()[0].text.find("exactly as it was saved"), std::string::npos) << box.Calls()[0].text;
    SaveShot("replay-end");
}
