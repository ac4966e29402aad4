/*
 * Checks the window helpers on real Qt widgets: centring, resizing, converting rectangles, finding
 * controls by id, notifying a parent, and placing a tool window from stored edges. Each test calls
 * TestApp first, because a QWidget cannot be made without an application. The placement test needs
 * no widgets and takes its screens as plain rectangles, so its results do not depend on the
 * machine's monitors.
 */
#include "desktop/app/window_helpers.h"
#include "desktop/test_app.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(WindowHelpers, CenterOnScreenKeepsTheWindowOnIt)
{
    TestApp();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget small;
    small.resize(200, 100);
    CenterOnScreen(&small);
    // The place is measured from the screen's corner, and one pixel is taken off before halving: a
    // 200 x 100 frame on a 1920 x 1080 screen lands at (859, 489).
    EXPECT_EQ(small.frameGeometry().topLeft() - screen.topLeft(),
              QPoint((screen.width() - 1 - small.frameGeometry().width()) / 2,
                     (screen.height() - 1 - small.frameGeometry().height()) / 2));

    QWidget huge;
    huge.resize(screen.width() * 2, screen.height() * 2);
    CenterOnScreen(&huge);
    // Plain centring would give a negative offset here, about half a screen, and put the title bar
    // out of reach; the corner is held at the screen's own instead.
    EXPECT_EQ(huge.frameGeometry().topLeft(), screen.topLeft());
}

TEST(WindowHelpers, ResizeKeepsTheCornerAndZeroKeepsADimension)
{
    TestApp();
    QWidget parent;
    QWidget child(&parent);
    child.setGeometry(30, 40, 100, 50);
    ResizeWindowTo(&child, 0, 80);
    EXPECT_EQ(child.geometry(), QRect(30, 40, 100, 80));
    // Starts from the 100 x 80 the first call left, so a height of 80 afterwards shows that zero
    // kept it.
    ResizeWindowTo(&child, 60, 0);
    EXPECT_EQ(child.geometry(), QRect(30, 40, 60, 80));
}

TEST(WindowHelpers, ScreenToClientRect)
{
    TestApp();
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    // The origin is asked for after show, because the window system may put the window somewhere
    // other than (100, 100).
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    QRect r(origin + QPoint(10, 20), QSize(50, 60));
    ScreenToClientRect(&window, r);
    EXPECT_EQ(r, QRect(10, 20, 50, 60));
}

TEST(WindowHelpers, ControlsByIdAndNumbersInThem)
{
    TestApp();
    QWidget dialog;
    auto* frame = new QWidget(&dialog);
    auto* label = new QLabel(frame);
    auto* edit = new QLineEdit(&dialog);
    SetControlId(label, 804);
    SetControlId(edit, 501);
    // The label sits inside frame and not directly in the dialog, so the search must go below the
    // first level of children.
    EXPECT_EQ(GetControl(&dialog, 804), label);
    EXPECT_EQ(GetControl(&dialog, 501), edit);
    EXPECT_EQ(GetControl(&dialog, 999), nullptr);
    // A widget that was given no id reports -1.
    EXPECT_EQ(ControlId(frame), -1);

    SetDlgItemNumber(&dialog, 804, -12345);
    SetDlgItemNumber(&dialog, 501, 600);
    SetDlgItemNumber(&dialog, 999, 1); // no such control: nothing happens
    EXPECT_EQ(label->text(), "-12345");
    EXPECT_EQ(edit->text(), "600");
}

// A parent that keeps the last notification it received and passes other events on to QWidget.
class Listener : public QWidget
{
public:
    int id = 0, code = 0;
    QWidget* control = nullptr;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == CControlNotifyEvent::EventType()) {
            auto* n = static_cast<CControlNotifyEvent*>(e);
            id = n->Id();
            code = n->Code();
            control = n->Control();
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(WindowHelpers, NotifyParentArrivesBeforeItReturns)
{
    TestApp();
    Listener dialog;
    auto* dial = new QWidget(&dialog);
    SetControlId(dial, 901);
    // The fields are read straight after the call with no event loop in between, so a posted event
    // would arrive too late for these checks.
    EXPECT_TRUE(NotifyParent(dial, 3));
    EXPECT_EQ(dialog.id, 901);
    EXPECT_EQ(dialog.code, 3);
    EXPECT_EQ(dialog.control, dial);

    QWidget orphan;
    // With no parent there is nobody to tell, and the result is false.
    EXPECT_FALSE(NotifyParent(&orphan, 1));
}

} // namespace

namespace {

// Places of a tool window from the stored edges, over a primary screen (its bottom taken by a
// panel) and a second screen to its right.
TEST(WindowHelpers, ToolWindowsComeBackOntoTheScreens)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const QRect fallback(360, 100, 260, 350);
    const QSize minimum(162, 120);
    // The rows give edges, while place gives a corner and a size: 50 to 350 is a width of 300. The
    // near misses show how much must be visible: 40 columns and 10 rows are enough (right edge 40,
    // top 1030 of 1040), but 30 columns (3170 of 3200) or 5 rows (1035) are not. In the wrapping
    // row a 32-bit subtraction would give a believable width of 211, so the edges are 64 bits
    // wide.
    const struct
    {
        const char* what;
        std::int64_t left, top, right, bottom;
        QRect place;
    } cases[] = {
        {"on the primary screen", 50, 60, 350, 260, QRect(50, 60, 300, 200)},
        {"on the second screen", 2500, 500, 2800, 900, QRect(2500, 500, 300, 400)},
        {"across both", 1800, 10, 2100, 400, QRect(1800, 10, 300, 390)},
        {"its top edge just on a screen", -260, 1030, 40, 1380, QRect(-260, 1030, 300, 350)},
        {"right of every screen", 3200, 100, 3500, 400, fallback},
        {"its top edge above the screens", 100, -300, 400, 100, fallback},
        {"only a sliver showing", 3170, 100, 3470, 400, fallback},
        {"its top edge below the screens", 100, 1035, 400, 1300, fallback},
        {"of no size", 0, 0, 0, 0, fallback},
        {"smaller than it can be", 50, 60, 150, 100, fallback},
        {"edges that wrap in 32 bits", kMax - 10, 100, kMin + 200, 400, fallback},
        {"as wide as 32 bits go", kMin, 100, kMax, 400, fallback},
        {"larger than every screen", 0, 0, 9000, 9000, QRect(0, 0, 1920, 1040)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolWindowPlace(c.left, c.top, c.right, c.bottom, fallback, minimum, screens), c.place) << c.what;

    // The default place counts from the primary screen's corner, and stays on it.
    const QList<QRect> shifted = {QRect(100, 50, 800, 600), QRect(-1280, 0, 1280, 1024)};
    // The fallback's (360, 100) is added to the primary corner (100, 50), which gives (460, 150).
    EXPECT_EQ(ToolWindowPlace(5000, 0, 5300, 300, fallback, minimum, shifted), QRect(460, 150, 260, 350));
    const QList<QRect> small = {QRect(0, 0, 500, 400)};
    // Here 260 x 350 at (360, 100) would run off a 500 x 400 screen, so it moves back to 500 - 260
    // = 240 and 400 - 350 = 50.
    EXPECT_EQ(ToolWindowPlace(5000, 0, 5300, 300, fallback, minimum, small), QRect(240, 50, 260, 350));
    // With no screens to fit it to, the fallback comes back unchanged.
    EXPECT_EQ(ToolWindowPlace(5000, 0, 5300, 300, fallback, minimum, {}), fallback);
}

}  // namespace
