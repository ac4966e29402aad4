/*
 * Drives a spin control through its constructor, mouse presses and setters, then compares its own
 * state with what its buddy was sent. The buddy keeps two records: scroll reports go into a list
 * of pairs, and other events fall through to the base recorder of notices. Order matters in both,
 * since the tests compare whole sequences.
 */
#include "desktop/controls/spin_ctl.h"

#include "control_test_support.h"

#include <gtest/gtest.h>

namespace {

// A buddy that keeps the scroll reports and the notices it is sent.
class CBuddy : public CNotifyRecorder
{
public:
    std::vector<std::pair<int, int>> scrolls;  // (code, value)

protected:
    bool event(QEvent* event) override
    {
        // Scroll reports stop here and never reach the base recorder. The cast below is valid only
        // after this type check.
        if (event->type() == CSpinScrollEvent::EventType()) {
            const auto* scroll = static_cast<CSpinScrollEvent*>(event);
            scrolls.emplace_back(scroll->Code(), scroll->Value());
            return true;
        }
        return CNotifyRecorder::event(event);
    }
};

// The text counts only with the style bit and three whole numbers between commas; the other rows
// fall back to 0 to 9 with value 5. A value outside its range becomes the middle: 10,20,30 gives
// (10 + 20) / 2 = 15. Vertical wins when both directions are set.
TEST(SpinCtl, StyleAndTextGiveTheRange)
{
    CAppFirst app;
    CBuddy buddy;
    struct Case
    {
        std::uint16_t style;
        const char* text;
        int min, max, value;
        bool vertical;
    } cases[] = {
        {0, "", 0, 9, 5, true},
        {SPIN_HORIZONTAL, "", 0, 9, 5, false},
        {SPIN_VERTICAL | SPIN_HORIZONTAL, "", 0, 9, 5, true},
        {SPIN_RANGE_FROM_TEXT, "10,20,12", 10, 20, 12, true},
        {SPIN_RANGE_FROM_TEXT, "10,20,30", 10, 20, 15, true},
        {SPIN_RANGE_FROM_TEXT, "10,20", 0, 9, 5, true},
        {SPIN_RANGE_FROM_TEXT, "10;20;12", 0, 9, 5, true},
        {SPIN_RANGE_FROM_TEXT, "1,2,3x", 0, 9, 5, true},
        {0, "10,20,12", 0, 9, 5, true},
    };
    for (const Case& k : cases) {
        CTSpinCtl spin(&buddy, k.style, k.text);
        EXPECT_EQ(spin.GetMin(), k.min) << k.text;
        EXPECT_EQ(spin.GetMax(), k.max) << k.text;
        EXPECT_EQ(spin.GetValue(), k.value) << k.text;
        EXPECT_EQ(spin.IsVertical(), k.vertical) << k.style;
        EXPECT_EQ(spin.GetBuddy(), &buddy);
    }
}

TEST(SpinCtl, StepsReportToTheBuddyAndHoldAtTheLimits)
{
    CAppFirst app;
    CBuddy buddy;
    CTSpinCtl spin(&buddy, SPIN_RANGE_FROM_TEXT, "0,2,1");
    spin.resize(16, 24);
    // With a height of 24 the halves meet at 12, so y = 20 takes the value from 1 to 2.
    Press(&spin, {8, 20});  // the lower half counts up
    Release(&spin, {8, 20});
    EXPECT_EQ(spin.GetValue(), 2);
    spin.Step(false);  // at the limit: unchanged, still reported
    EXPECT_EQ(spin.GetValue(), 2);
    spin.SetStopAtLimits(true);
    spin.Step(false);  // now not reported
    spin.Step(true);
    EXPECT_EQ(buddy.scrolls, (std::vector<std::pair<int, int>>{{SB_LINEDOWN, 2}, {SB_LINEDOWN, 2}, {SB_LINEUP, 1}}));

    buddy.scrolls.clear();
    spin.SetReverse(true);
    spin.Step(true);  // reversed: the upper half counts up
    EXPECT_EQ(spin.GetValue(), 2);
    EXPECT_EQ(spin.PressedHalf(), 0);
}

TEST(SpinCtl, RangeValueAndBuddyChangesAreAnnounced)
{
    CAppFirst app;
    CBuddy first, second;
    CTSpinCtl spin(&first);
    SetControlId(&spin, 77);
    spin.SetRange(20, 40);  // 5 lies outside: the middle
    EXPECT_EQ(spin.GetValue(), 30);
    EXPECT_FALSE(spin.SetValue(41));
    EXPECT_TRUE(spin.SetValue(22));
    // The range change sends one notice; the refused 41 leaves neither a notice nor a scroll
    // report.
    EXPECT_EQ(first.Codes(), std::vector<int>{3});
    EXPECT_EQ(first.scrolls, (std::vector<std::pair<int, int>>{{SB_THUMBTRACK, 30}, {SB_THUMBTRACK, 22}}));
    spin.SetBuddy(&second);
    // The old buddy hears that it is left, the new one that it is taken.
    EXPECT_EQ(first.Codes(), (std::vector<int>{3, 2}));
    EXPECT_EQ(second.Codes(), std::vector<int>{1});
    EXPECT_EQ(second.received.front().first, 77);
    spin.SetColour(1, 0x0000FF);
    EXPECT_EQ(spin.GetColour(1), 0x0000FF);
    EXPECT_EQ(spin.GetColour(0), -1);
    EXPECT_EQ(spin.GetColour(7), -1);
}

}  // namespace
