/*
 * Tests the dial control: its pictures, the step a point stands for, dragging, wrapping, keys,
 * read-only use and missing files; a last test creates controls by class name. The Dial helper
 * sets up a control under a recording parent, and the tests then send it events and compare its
 * position with the codes the parent received. With a range of 0 to n, both ends point the same
 * way, west, yet stay separate values, and many of the expected numbers follow from that.
 */
#include "desktop/controls/rotary_ctl.h"
#include "desktop/controls/slider_ctl.h"

#include "control_test_support.h"
#include "core/toolkit/data_paths.h"
#include "desktop/test_app.h"

#include <gtest/gtest.h>

namespace {

// A dial set up as the aiming dialogs set theirs: value 0 at the west side, growing clockwise.
struct Dial
{
    CAppFirst app;
    CNotifyRecorder parent;
    // A Qt child of parent, which deletes it; it must not be deleted here.
    CTRotaryCtl* dial;

    Dial(const char* prefix, int steps, const std::string& background = "AIMBK.bmp")
    {
        TestApp();
        dial = new CTRotaryCtl(&parent);
        SetControlId(dial, 901);
        dial->SetFlags(CTL_OWNPALETTE_OFF);
        dial->LoadBitmaps(DataFilePath(DATA_BITMAP, background));
        dial->SetFramePrefix(DataFilePath(DATA_BITMAP, prefix));
        dial->SetRange(0, steps);
        // The dial takes its size from the face, so the face has to be loaded before height() is
        // used: a 96-pixel face puts the zero point at (0, 48), the middle of the west side.
        dial->SetOrigin(0, dial->height() / 2, -1);
        dial->SetPosition(0, false);
    }
};

TEST(RotaryCtl, TakesTheSizeOfItsFaceAndLoadsOneFramePerStep)
{
    Dial d("aiminf", 8);
    EXPECT_EQ(d.dial->size(), QSize(96, 96));
    // The range 0 to 8 has nine values but eight pictures, since the last value shows the first
    // picture again.
    EXPECT_EQ(d.dial->FrameCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(d.dial->IsFrameLoaded(i)) << i;
    // Radius 0: the pointer picture sits on the centre of the face.
    EXPECT_EQ(d.dial->FrameRect(), QRect(20, 20, 56, 56));
    EXPECT_FALSE(d.dial->Compose().isNull());
}

TEST(RotaryCtl, APointGivesTheNearestStepClockwiseFromWest)
{
    Dial d("aiminf", 8);
    const int c = 48;
    // Eight steps make 45 degrees each. The point (10, 10) is 38 left and 38 up of the centre,
    // exactly 45 degrees, so 1. The point (2, 51) is 46 left and 3 down, about 356 degrees round,
    // which is nearer to step 8 than to step 7; it does not fall back to 0.
    struct Case
    {
        QPoint point;
        int value;
    } cases[] = {
        {{2, c}, 0},        // west
        {{10, 10}, 1},      // north-west
        {{c, 2}, 2},        // straight above the centre: north
        {{90, c}, 4},       // east
        {{c, 94}, 6},       // south
        {{2, c + 3}, 8},    // just below west: a whole turn
    };
    for (const Case& k : cases)
        EXPECT_EQ(d.dial->PointToPosition(k.point.x(), k.point.y()), k.value) << k.point.x() << "," << k.point.y();

    Press(d.dial, {2, c + 3});
    EXPECT_EQ(d.dial->GetPosition(), 8);
    EXPECT_EQ(d.dial->FrameIndex(), 0);  // the last step shows the first picture
}

TEST(RotaryCtl, DraggingNotifiesPressedChangedReleased)
{
    Dial d("aimart", 24);
    // With 24 steps of 15 degrees, north is 6 and east is 12. The press already moves the dial to
    // 6 but reports just CN_PRESSED, and the release at an unchanged place adds no CN_CHANGED.
    Press(d.dial, {48, 2});
    EXPECT_EQ(d.dial->GetPosition(), 6);
    EXPECT_TRUE(d.dial->IsDragging());
    Drag(d.dial, {94, 48});
    EXPECT_EQ(d.dial->GetPosition(), 12);
    Release(d.dial, {94, 48});
    EXPECT_FALSE(d.dial->IsDragging());
    EXPECT_EQ(d.parent.Codes(), (std::vector<int>{CN_PRESSED, CN_CHANGED, CN_RELEASED}));
    EXPECT_EQ(d.parent.received.front().first, 901);
    // Moving without a press is not a drag.
    Drag(d.dial, {2, 48});
    EXPECT_EQ(d.dial->GetPosition(), 12);
    EXPECT_EQ(d.parent.received.size(), 3u);
}

TEST(RotaryCtl, PositionsWrapByAWholeTurn)
{
    Dial d("aimart", 24);
    // A value outside the range is moved by one turn of 24 and then held inside it: -1 becomes 23
    // and 25 becomes 1, but -30 becomes -6 and ends at 0, and 60 becomes 36 and ends at 24. The
    // value 24 is in range and is not folded to 0.
    struct Case
    {
        int given, kept;
    } cases[] = {{-1, 23}, {25, 1}, {24, 24}, {0, 0}, {-30, 0}, {60, 24}};
    for (const Case& k : cases) {
        d.dial->SetPosition(k.given, false);
        EXPECT_EQ(d.dial->GetPosition(), k.kept) << k.given;
    }
    d.dial->SetPosition(5, false);
    // SetPosition returns the value it replaces.
    EXPECT_EQ(d.dial->SetPosition(9, false), 5);
    EXPECT_EQ(d.dial->GetPreviousPosition(), 5);
}

TEST(RotaryCtl, KeysStepTurnAndJumpToTheEnds)
{
    Dial d("aiminf", 8);  // n = 9, a page is 1 step
    // Home goes to the high end and End to the low one, and Page Up lowers the value. Stepping
    // past an end skips the value that points the same way: left from 0 gives -1 + 8 = 7, and
    // right from 8 gives 9 - 8 = 1.
    struct Case
    {
        int start, key, value;
    } cases[] = {
        {3, Qt::Key_Home, 8},  {3, Qt::Key_End, 0},   {3, Qt::Key_Right, 4}, {3, Qt::Key_Up, 4},
        {3, Qt::Key_Left, 2},  {3, Qt::Key_Down, 2},  {0, Qt::Key_Left, 7},  {8, Qt::Key_Right, 1},
        {3, Qt::Key_PageUp, 2}, {3, Qt::Key_PageDown, 4},
    };
    for (const Case& k : cases) {
        d.dial->SetPosition(k.start, false);
        d.parent.received.clear();
        SendKey(d.dial, k.key);
        EXPECT_EQ(d.dial->GetPosition(), k.value) << k.start << " key " << k.key;
        EXPECT_EQ(d.parent.Codes(), std::vector<int>{CN_CHANGED});
    }
    d.parent.received.clear();
    SendKey(d.dial, Qt::Key_A);
    EXPECT_TRUE(d.parent.received.empty());
}

TEST(RotaryCtl, ReadOnlyDialIgnoresTheMouse)
{
    Dial d("aiminf", 8);
    d.dial->SetFlags(CTL_READONLY | CTL_OWNPALETTE_OFF);
    // On a dial that takes the mouse this press, due north, would give 2.
    Press(d.dial, {48, 2});
    Drag(d.dial, {90, 48});
    Release(d.dial, {90, 48});
    EXPECT_EQ(d.dial->GetPosition(), 0);
    EXPECT_TRUE(d.parent.received.empty());
}

TEST(RotaryCtl, WithoutItsPicturesItPaintsNothingButStillTurns)
{
    Dial d("no-such-prefix", 8, "no-such-face.bmp");
    EXPECT_TRUE(d.dial->Compose().isNull());
    EXPECT_EQ(d.dial->FrameIndex(), -1);
    SendKey(d.dial, Qt::Key_Home);
    EXPECT_EQ(d.dial->GetPosition(), 8);
    EXPECT_EQ(d.parent.Codes(), std::vector<int>{CN_CHANGED});

    // A face but a series that stops early: the values past the gap show nothing.
    Dial gap("aiminf", 12);
    // The series has pictures 0 to 7, too few for 12 steps. Position 9 is still accepted, but
    // nothing is drawn until the value returns to one that has a picture.
    EXPECT_TRUE(gap.dial->IsFrameLoaded(7));
    EXPECT_FALSE(gap.dial->IsFrameLoaded(8));
    gap.dial->SetPosition(9, false);
    EXPECT_TRUE(gap.dial->Compose().isNull());
    gap.dial->SetPosition(3, false);
    EXPECT_FALSE(gap.dial->Compose().isNull());
}

TEST(RotaryCtl, ARangeOfOneValueLoadsNoFrames)
{
    Dial d("aiminf", 8);
    d.dial->SetRange(5, 5);
    EXPECT_EQ(d.dial->GetMin(), 5);
    EXPECT_EQ(d.dial->GetMax(), 5);
    // The dial stood at 0, and the new range pulls it up to 5.
    EXPECT_EQ(d.dial->GetPosition(), 5);
    d.dial->SetRange(9, 3);  // a low end above the high end collapses onto it
    EXPECT_EQ(d.dial->GetMin(), 3);
    EXPECT_EQ(d.dial->GetMax(), 3);
}

}  // namespace

namespace {

TEST(ControlClasses, TemplatesCreateRegisteredClassesWithTheirStyleAsFlags)
{
    CAppFirst app;
    RegisterControlClasses();
    RegisterControlClasses();  // a second call finds them registered
    QWidget dialog;
    EXPECT_EQ(CreateControl("tdc_nosuchctl", &dialog, QRect(0, 0, 10, 10), 5), nullptr);
    auto* gauge = qobject_cast<CTProgressCtl*>(
        CreateControl(kProgressClass, &dialog, QRect(4, 4, 200, 40), 601, 0x50010000u | CTL_READONLY | CTL_VERTICAL));
    ASSERT_NE(gauge, nullptr);
    // The style also carries bits that are not control flags; these must not show up in GetFlags.
    EXPECT_EQ(gauge->GetFlags(), CTL_READONLY | CTL_VERTICAL);
    EXPECT_EQ(ControlId(gauge), 601);
    EXPECT_EQ(gauge->TemplateRect(), QRect(4, 4, 200, 40));
    auto* dial = qobject_cast<CTRotaryCtl*>(CreateControl(kRotaryClass, &dialog, QRect(0, 0, 50, 50), 901));
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->GetFlags(), 0);
    EXPECT_NE(qobject_cast<CTSliderCtl*>(CreateControl(kSliderClass, &dialog, QRect(), 602)), nullptr);
}

}  // namespace
