/*
 * Tests the scrolling text dialog with a picture and texts written to a temporary folder: how
 * lines are cut, paged, placed and scrolled, and what remains when a file is missing. Most tests
 * get a shown dialog from Open and then call Tick themselves, so the results do not depend on real
 * time. Only the last test runs the dialog modally, with its click armed beforehand through
 * WhenModal.
 */
#include "desktop/present/scroll_text_dlg.h"

#include "scene_test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class ScrollText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(dir.isValid());
        // The 400 by 300 size matters: the tests of the default rectangle and of the picture's
        // place calculate with it.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(QString::fromStdString(Path("pic.bmp")), "BMP"));
    }

    static QFont TextFont()
    {
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(16);
        return font;
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    // Each call overwrites the same file. Binary mode keeps "\r\n" as written, and the temporary
    // stream is closed at the end of its statement, so the text is complete on disk before the
    // path is returned.
    std::string Text(const std::string& contents)
    {
        const std::string path = Path("text.txt");
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    static std::string Lines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text;
    }
    // A dialog on the test picture, opened (as the player sees it) but not run.
    std::unique_ptr<CScrollTextDlg> Open(const std::string& text, std::optional<QRect> rect, int mode,
                                         const std::string& picture = "pic.bmp")
    {
        auto dialog = std::make_unique<CScrollTextDlg>(181, nullptr, Path(picture.c_str()), Path("drum.wav"), text,
                                                       rect, true);
        // Font and mode are set before the dialog is shown, because the tests read the lines,
        // interval and timer straight after Open.
        dialog->SetFont(TextFont());
        dialog->SetMode(mode);
        dialog->show();
        return dialog;
    }

    QTemporaryDir dir;
    CRecordingSceneSound sound;
};

TEST_F(ScrollText, LinesAreCutAtFiftyNineCharactersAndLoseTheirBreaks)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string seventy(70, 'a');
    const std::string fiftyNine(59, 'b');
    // Seventy characters split into 59 and 11. A line of exactly 59 leaves no empty remainder
    // behind. Both characters of "\r\n" go, an empty line between others is kept, and a last line
    // without a break still counts.
    const Case cases[] = {
        {seventy + "\n", {std::string(59, 'a'), std::string(11, 'a')}},
        {fiftyNine + "\nnext\n", {fiftyNine, "next"}},
        {"one\r\n\r\ntwo", {"one", "", "two"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        auto dialog = Open(Text(c.text), QRect(0, 0, 400, 300), CScrollTextDlg::kModeScroll);
        EXPECT_EQ(dialog->GetLines(), c.lines) << c.text;
    }
}

TEST_F(ScrollText, PagesTurnUntilALastShortPageAndThenStop)
{
    // 16 lines of a 16-pixel face fit in the rectangle, but a page holds at most 16.
    auto dialog = Open(Text(Lines(32)), QRect(0, 0, 400, 300), CScrollTextDlg::kModePages);
    const int perPage = dialog->GetLinesPerPage();
    ASSERT_EQ(perPage, std::min(300 / dialog->GetLineHeight(), 16));
    ASSERT_EQ(perPage, 16);
    EXPECT_EQ(dialog->GetLines().front(), "line 0");
    EXPECT_EQ(dialog->GetInterval(), 7000);
    EXPECT_TRUE(dialog->IsTimerRunning());

    dialog->Tick();
    EXPECT_EQ(dialog->GetLines().front(), "line 16");
    EXPECT_EQ(dialog->GetLines().size(), 16u);
    EXPECT_TRUE(dialog->IsTimerRunning());

    // The 32 lines fill exactly two pages. The second is full, so the timer runs on, and the third
    // comes up empty, which counts as short and stops it.
    dialog->Tick();
    EXPECT_TRUE(dialog->GetLines().empty());
    EXPECT_FALSE(dialog->IsTimerRunning());
}

TEST_F(ScrollText, APageIsCentredAndABarredLineIsCentredWithoutItsBar)
{
    auto dialog = Open(Text("|Title\nTitle\n"), QRect(100, 50, 200, 200), CScrollTextDlg::kModePages);
    const int h = dialog->GetLineHeight();
    const QPoint barred = dialog->LinePlace(0);
    const QPoint plain = dialog->LinePlace(1);
    // The block of two lines is centred vertically in the rectangle. With a line height of 18, for
    // example, the first would stand at 50 + (200 - 36) / 2 = 132. Horizontally only the barred
    // line is centred; the plain one starts at the left edge, 100.
    EXPECT_EQ(barred.y(), 50 + (200 - 2 * h) / 2);
    EXPECT_EQ(plain.y(), barred.y() + h);
    EXPECT_EQ(plain.x(), 100);
    const int w = QFontMetrics(TextFont()).horizontalAdvance(QStringLiteral("Title"));
    EXPECT_EQ(barred.x(), 100 + (200 - w) / 2);
    SaveScreenshot(*dialog, "scroll-text-page");
}

TEST_F(ScrollText, ScrollingStopsWhenTheLastLineRestsOnTheBottomEdge)
{
    auto shortText = Open(Text("a\nb\n"), QRect(0, 0, 400, 300), CScrollTextDlg::kModeScroll);
    EXPECT_EQ(shortText->GetInterval(), 220);
    // Two lines already fit in the rectangle, so the first tick moves the text by one pixel and
    // then stops the timer.
    shortText->Tick();
    EXPECT_EQ(shortText->GetScrollOffset(), 1);
    EXPECT_FALSE(shortText->IsTimerRunning());

    auto longText = Open(Text(Lines(40)), QRect(0, 0, 400, 100), CScrollTextDlg::kModeScroll);
    const int limit = 40 * longText->GetLineHeight() - 100;
    for (int i = 0; i < limit - 1; ++i)
        longText->Tick();
    EXPECT_TRUE(longText->IsTimerRunning());
    EXPECT_EQ(longText->LinePlace(0).y(), -(limit - 1));
    longText->Tick();
    EXPECT_FALSE(longText->IsTimerRunning());
    EXPECT_EQ(longText->LinePlace(39).y() + longText->GetLineHeight(), 100);
}

TEST_F(ScrollText, AnExplicitIntervalOutlastsTheMode)
{
    CScrollTextDlg set(181, nullptr, {}, {}, Text("x"));
    // The interval is set before the mode, which is the order that could lose it. Without an
    // explicit value, each change of mode picks its own: 220 for scrolling, 7000 for pages.
    set.SetInterval(110);
    set.SetMode(CScrollTextDlg::kModeScroll);
    EXPECT_EQ(set.GetInterval(), 110);
    CScrollTextDlg unset(181, nullptr, {}, {}, Text("x"));
    unset.SetMode(CScrollTextDlg::kModeScroll);
    EXPECT_EQ(unset.GetInterval(), 220);
    unset.SetMode(CScrollTextDlg::kModePages);
    EXPECT_EQ(unset.GetInterval(), 7000);
}

TEST_F(ScrollText, MissingPiecesLeaveWhatRemains)
{
    // No text file: the picture and the sound, but no lines and no timer.
    auto noText = Open(Path("absent.txt"), std::nullopt, CScrollTextDlg::kModeScroll);
    EXPECT_TRUE(noText->GetPicture().IsLoaded());
    EXPECT_FALSE(noText->IsTimerRunning());
    EXPECT_TRUE(noText->GetLines().empty());
    // No picture and no rectangle: the text has nowhere to go.
    auto noPicture = Open(Text(Lines(5)), std::nullopt, CScrollTextDlg::kModePages, "absent.bmp");
    EXPECT_TRUE(noPicture->GetTextRect().isEmpty());
    EXPECT_TRUE(noPicture->GetLines().empty());
    // A tick with no lines to show must do no harm and must leave the timer stopped.
    noPicture->Tick();
    EXPECT_FALSE(noPicture->IsTimerRunning());
}

TEST_F(ScrollText, TheRectangleDefaultsToTheCentredPicture)
{
    auto dialog = Open(Text(Lines(3)), std::nullopt, CScrollTextDlg::kModePages);
    // The picture is centred in the dialog, whatever size that has, and the text rectangle then
    // covers exactly the picture.
    const QPoint at((dialog->width() - 400) / 2, (dialog->height() - 300) / 2);
    EXPECT_EQ(dialog->GetPicturePos(), at);
    EXPECT_EQ(dialog->GetTextRect(), QRect(at, QSize(400, 300)));
}

TEST_F(ScrollText, TheSoundLoopsAndAClickEndsEverything)
{
    // A hundred lines are far too many for 200 pixels, so the text is still scrolling when the
    // click comes.
    CScrollTextDlg dialog(181, nullptr, Path("pic.bmp"), Path("drum.wav"), Text(Lines(100)), QRect(0, 0, 300, 200),
                          true);
    dialog.SetMode(CScrollTextDlg::kModeScroll);
    WhenModal([this, &dialog](QDialog&) {
        ASSERT_EQ(sound.played.size(), 1u);
        // The completion of the first sound asks for the file again, which is how the loop works.
        sound.Finish();
        EXPECT_EQ(sound.played.size(), 2u);  // played again from the start
        EXPECT_TRUE(dialog.IsTimerRunning());
        // The click lands outside the 300 by 200 text rectangle and still closes the dialog, which
        // stops the sound once and ends the timer.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(500, 400));
    });
    EXPECT_EQ(dialog.Run(), QDialog::Accepted);
    EXPECT_EQ(sound.stops, 1);
    EXPECT_FALSE(dialog.IsTimerRunning());
    EXPECT_EQ(sound.played.front(), Path("drum.wav"));
}

}  // namespace
