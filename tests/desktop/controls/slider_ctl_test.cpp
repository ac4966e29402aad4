/*
 * Checks the slider and its gauge form by geometry, notifications and drawn pixels. The Slider
 * fixture writes plain pictures to a temporary folder, loads them into a control and puts it under
 * a recording parent; the tests then set positions, send input and read the thumb's rectangle, the
 * codes received or the composed image. Passing false as SetPosition's second argument leaves no
 * notification in the record, so the codes checked come from input alone.
 */
#include "desktop/controls/slider_ctl.h"

#include "control_test_support.h"
#include "core/toolkit/data_paths.h"
#include "desktop/test_app.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Plain pictures of exact sizes, written as .BMP files.
class Pictures
{
public:
    std::string Make(const std::string& name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(QString::fromStdString(name));
        EXPECT_TRUE(image.save(path, "BMP"));
        return path.toStdString();
    }

private:
    QTemporaryDir m_dir;
};

// Members are built in the order they are declared: app has to come first, since Qt allows no
// QWidget before the QApplication exists, and parent must be there before the slider that is made
// under it.
struct Slider
{
    CAppFirst app;
    CNotifyRecorder parent;
    Pictures pictures;
    CTSliderCtl* slider;

    // A track of size track with a thumb of size thumb; an empty size names a thumb that fails
    // to load, which takes the built-in one away.
    Slider(std::uint16_t flags, QSize track, QSize thumb, bool gauge = false)
    {
        TestApp();
        slider = gauge ? new CTProgressCtl(&parent, QRect(0, 0, track.width(), track.height()))
                       : new CTSliderCtl(&parent, QRect(0, 0, track.width(), track.height()));
        SetControlId(slider, 601);
        slider->SetFlags(flags);
        const std::string thumbPath =
            thumb.isEmpty() ? "/no/such/thumb.bmp" : pictures.Make("thumb.bmp", thumb, Qt::darkGray);
        const bool loaded = slider->LoadBitmaps(pictures.Make("track.bmp", track, Qt::lightGray), "", thumbPath, "", "");
        EXPECT_EQ(loaded, !thumb.isEmpty());
    }
};

TEST(SliderCtl, ATemplateMadeSliderHasTheBuiltInPicturesCentredInItsPlace)
{
    TestApp();
    QWidget dialog;
    CTSliderCtl slider(&dialog, QRect(10, 10, 200, 40));
    EXPECT_EQ(slider.GetMin(), 0);
    EXPECT_EQ(slider.GetMax(), 100);
    EXPECT_TRUE(slider.HasThumbPicture());
    EXPECT_EQ(slider.geometry(), QRect(10 + (200 - 120) / 2, 10 + (40 - 24) / 2, 120, 24));
    // The built-in set has no fifth picture.
    EXPECT_FALSE(slider.LoadResourceBitmaps("SLIDER"));
    EXPECT_FALSE(slider.LoadResourceBitmaps("NO_SUCH"));
}

TEST(SliderCtl, HorizontalThumbDividesTheTrackIntoOneStepPerValue)
{
    // The thumb travels 100 - 2 - 2 - 10 = 86 pixels, and a range of 0 to 100 has 101 values.
    // Value 50 gives 50 * 86 / 101 = 42.57, rounded to 43, and value 100 gives 85.15, rounded to
    // 85, so its left edge is 2 + 85 = 87.
    Slider s(0, {100, 20}, {10, 16});
    struct Case
    {
        int value, left;
    } cases[] = {{0, 2}, {50, 2 + 43}, {100, 87}};
    for (const Case& k : cases) {
        s.slider->SetPosition(k.value, false);
        EXPECT_EQ(s.slider->ThumbRect(), QRect(k.left, 2, 10, 16)) << k.value;
    }
}

TEST(SliderCtl, VerticalValuesGrowUpwardAndDraggingUpRaisesThem)
{
    // The artillery dialog's layout: margins 4 at the top, 12 at the bottom.
    Slider s(CTL_VERTICAL, {40, 132}, {30, 10});
    s.slider->SetMargins(4, 12);
    s.slider->SetPosition(0, false);
    const QRect bottom = s.slider->ThumbRect();
    EXPECT_EQ(bottom, QRect(5, 110, 30, 10));  // 132 - 12 - 10: the foot of the travel
    s.slider->SetPosition(100, false);
    // The travel is 132 - 4 - 12 - 10 = 106 pixels; value 100 moves the thumb up by 100 * 106 /
    // 101 = 104.95, rounded to 105.
    EXPECT_EQ(s.slider->ThumbRect().top(), 110 - 105);

    s.slider->SetPosition(0, false);
    Press(s.slider, bottom.center());
    // 53 pixels are half the travel of 106, so the value lands near 50; the bounds leave room for
    // rounding.
    Drag(s.slider, bottom.center() - QPoint(0, 53));
    const int raised = s.slider->GetPosition();
    EXPECT_GT(raised, 45);
    EXPECT_LT(raised, 55);
    Drag(s.slider, {20, -40});  // beyond the top: the end of the range
    EXPECT_EQ(s.slider->GetPosition(), 100);
    Release(s.slider, {20, -40});
    EXPECT_EQ(s.parent.Codes(), (std::vector<int>{CN_PRESSED, CN_CHANGED, CN_CHANGED, CN_RELEASED}));
}

TEST(SliderCtl, APressOffTheThumbDoesNotDrag)
{
    Slider s(0, {100, 20}, {10, 16});
    Press(s.slider, {60, 10});
    Drag(s.slider, {80, 10});
    Release(s.slider, {80, 10});
    EXPECT_EQ(s.slider->GetPosition(), 0);
    EXPECT_TRUE(s.parent.received.empty());

    // Without a thumb picture the bar is grabbed anywhere from the start of the track.
    Slider bar(0, {100, 20}, {});
    EXPECT_EQ(bar.slider->ThumbSize(), QSize(0, 12));
    bar.slider->SetPosition(40, false);
    Press(bar.slider, {5, 10});
    EXPECT_EQ(bar.parent.Codes(), std::vector<int>{CN_PRESSED});
}

TEST(SliderCtl, PositionsAreClampedIntoTheRange)
{
    Slider s(0, {100, 20}, {10, 16});
    struct Case
    {
        int given, kept;
    } cases[] = {{150, 100}, {-3, 0}, {42, 42}};
    for (const Case& k : cases) {
        s.slider->SetPosition(k.given, false);
        EXPECT_EQ(s.slider->GetPosition(), k.kept) << k.given;
    }
    // SetPosition returns the position it replaces, here the 42 left by the last case.
    EXPECT_EQ(s.slider->SetPosition(7, false), 42);
}

TEST(SliderCtl, PageKeysFollowTheDirectionOfTheTrack)
{
    // Starting from 50, the page keys move by 20 and swap direction on a vertical track. The
    // single steps do not swap: Up and Right add 1, Left and Down take 1. Home goes to the maximum
    // and End to the minimum.
    struct Case
    {
        std::uint16_t flags;
        int key, value;
    } cases[] = {
        {0, Qt::Key_PageUp, 30},           {0, Qt::Key_PageDown, 70},
        {CTL_VERTICAL, Qt::Key_PageUp, 70}, {CTL_VERTICAL, Qt::Key_PageDown, 30},
        {0, Qt::Key_Home, 100},            {0, Qt::Key_End, 0},
        {0, Qt::Key_Up, 51},               {0, Qt::Key_Left, 49},
        {CTL_VERTICAL, Qt::Key_Right, 51}, {CTL_VERTICAL, Qt::Key_Down, 49},
    };
    for (const Case& k : cases) {
        Slider s(k.flags, {40, 132}, {10, 10});
        s.slider->SetPosition(50, false);
        SendKey(s.slider, k.key);
        EXPECT_EQ(s.slider->GetPosition(), k.value) << k.flags << " key " << k.key;
        EXPECT_EQ(s.parent.Codes(), std::vector<int>{CN_CHANGED});
    }
}

TEST(ProgressCtl, ReadOnlyGaugeIgnoresClicksButTakesKeys)
{
    Slider s(CTL_READONLY | CTL_OWNPALETTE_OFF, {104, 12}, {6, 8}, true);
    s.slider->SetRange(0, 2000);
    QWidget other(&s.parent);
    other.setFocusPolicy(Qt::StrongFocus);
    s.parent.show();
    s.parent.activateWindow();
    QApplication::processEvents();
    // Another widget takes the focus first, so that the check after the click can show that the
    // gauge did not take it; focus needs a shown, active window.
    other.setFocus();
    ASSERT_TRUE(other.hasFocus());
    Press(s.slider, {3, 6});
    Release(s.slider, {3, 6});
    EXPECT_TRUE(s.parent.received.empty());
    EXPECT_FALSE(s.slider->hasFocus());
    SendKey(s.slider, Qt::Key_Right);
    EXPECT_EQ(s.slider->GetPosition(), 1);
    EXPECT_EQ(s.parent.Codes(), std::vector<int>{CN_CHANGED});
}

TEST(ProgressCtl, TheBarRunsFromTheStartOfTheTrackToTheValue)
{
    Slider s(CTL_READONLY, {104, 12}, {6, 8}, true);
    s.slider->SetRange(0, 2000);
    s.slider->SetColour(ColourByIndex(4));
    s.slider->SetPosition(1000, false);
    const int end = s.slider->BarEnd().x();
    // The bar uses the whole inner width of 104 - 2 - 2 = 100, with no thumb width taken off: 1000
    // * 100 / 2001 = 49.98, rounded to 50, so it ends at x 52.
    EXPECT_EQ(end, 2 + MulDiv(1000, 100, 2001));
    const QImage shown = s.slider->Compose();
    const RgbColour green = ColourByIndex(4);
    EXPECT_EQ(shown.pixel(end / 2, 6), qRgb(green.r, green.g, green.b));
    EXPECT_EQ(shown.pixel(2, 6), qRgb(0, 0, 0));        // the outline
    EXPECT_EQ(shown.pixel(end + 10, 6), QColor(Qt::lightGray).rgb());  // the track past it
    // A gauge's thumb picture is never drawn, only its height used.
    EXPECT_EQ(shown.pixel(end + 3, 2), QColor(Qt::lightGray).rgb());
}

TEST(ProgressCtl, ATrackThatFailsToLoadKeepsTheOldOne)
{
    TestApp();
    QWidget parent;
    CTProgressCtl gauge(&parent, QRect(0, 0, 120, 24));
    EXPECT_FALSE(gauge.LoadBitmaps("/no/such/track.bmp", "", "", "", ""));
    EXPECT_EQ(gauge.size(), QSize(120, 24));
    EXPECT_FALSE(gauge.Compose().isNull());
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesZero)
{
    // A zero divisor gives -1, which can't be told from a true -1 such as the one from -1 * 1 / 2.
    // The last case has a product of 4 * 10^18, which needs 64 bits on the way although the result
    // fits in an int.
    struct Case
    {
        int a, b, c, result;
    } cases[] = {{100, 86, 101, 85}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {3, 1, -2, -2}, {7, 5, 0, -1},
                 {2000000000, 2000000000, 2000000000, 2000000000}};
    for (const Case& k : cases)
        EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.result) << k.a << "*" << k.b << "/" << k.c;
}

}  // namespace
