/*
 * Checks the victory, night, title and scrolling-text windows by the texts, pictures and exit
 * codes they give. The fixture installs a recording sound in place of a real one, and a test calls
 * its Finish to play the part of a sound running out, which leads a dialog to ask for the next.
 * Dialogs that block in Run are operated by an action queued beforehand with WhenModal. Epilogue
 * checks rest on one numbering: string 600 + 50 * winner + 5 * line + variant goes with table
 * entry 21 * winner + 3 * line + variant.
 */
#include "core/game/app_options.h"
#include "core/game/settings.h"
#include "core/sim/battle_mgr.h"
#include "core/toolkit/random.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/window_helpers.h"
#include "desktop/present/night_dlg.h"
#include "desktop/present/presentations.h"
#include "desktop/present/scroll_text_dlg.h"
#include "desktop/present/title_wnd.h"
#include "desktop/present/victory_dlg.h"

#include "scene_test_support.h"
#include "scoped_state.h"

#include <QFontMetrics>
#include <algorithm>
#include <QPushButton>
#include <set>
#include <QTest>
#include <gtest/gtest.h>

namespace {

SideStats Stats(std::uint32_t initial, std::uint32_t casualties, std::uint16_t percent)
{
    SideStats s;
    s.m_initialStrength = initial;
    s.m_casualties = casualties;
    s.m_casualtyPercent = percent;
    return s;
}

class Scenes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        // Starts each test from a reset generator, so its draws do not depend on the tests run
        // before it.
        ResetPresentationRandom();
        g_app = AppSettings{};
    }

    // Members are built before SetUp runs, so this one is in place before g_app is overwritten.
    ScopedAppSettings savedApp;
    // Registers itself as the scene sound when built and unregisters when destroyed. Dialogs are
    // locals of the test bodies, so they are gone before it is.
    CRecordingSceneSound sound;
    // The percentage is handed in, not worked out here, and is cut rather than rounded: 23049 of
    // 93921 is 24.5%, given as 24.
    SideStats union_ = Stats(93921, 23049, 24);
    SideStats confederate = Stats(71699, 28063, 39);
};

TEST_F(Scenes, EpilogueFollowsHistoryOnlyWhenBothSidesDo)
{
    const Epilogue history = ChooseEpilogue(0, true, PresentationRandom());
    ASSERT_EQ(history.lineCount, 7);
    for (int i = 0; i < 7; ++i) {
        // History takes the first variant of each line: the last, i = 6, is string 630 with sound
        // 18.
        EXPECT_EQ(history.lines[static_cast<std::size_t>(i)], 600u + 5u * static_cast<unsigned>(i));
        EXPECT_EQ(history.sounds[static_cast<std::size_t>(i)], 3 * i);
    }

    // Free play: each line on its own, within its three variants, and the sound with it.
    std::set<int> variants;
    for (int game = 0; game < 20; ++game) {
        const Epilogue e = ChooseEpilogue(1, false, PresentationRandom());
        for (int i = 0; i < 7; ++i) {
            // Strings stand five apart per line but only the first three are variants. For i = 3
            // the base is 665, so string 667 is variant 2 and its sound is 21 + 9 + 2 = 32.
            const int v = static_cast<int>(e.lines[static_cast<std::size_t>(i)]) - (650 + 5 * i);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 2);
            EXPECT_EQ(e.sounds[static_cast<std::size_t>(i)], 21 + 3 * i + v);
            variants.insert(v);
        }
    }
    // Over 140 draws each of the three variants must turn up, so a choice stuck on one fails here.
    EXPECT_EQ(variants.size(), 3u);
    EXPECT_EQ(ChooseEpilogue(2, false, PresentationRandom()).lineCount, 0);
}

TEST_F(Scenes, VictoryShowsWinnerBasisFiguresAndEpilogue)
{
    // Set before the dialog is built, because its texts are read right after construction.
    g_app.PlayType = PLAY_HISTORICAL;
    g_app.Side = SIDE_BOTH;
    CVictoryDlg dialog(0, 7, union_, confederate);
    EXPECT_EQ(dialog.ControlText(801), QStringLiteral("The Army of the Potomac has won !"));
    EXPECT_EQ(dialog.ControlText(802), QStringLiteral("Union troops repelled Confederates"));
    const char* figures[] = {"93,921", "23,049", "24", "71,699", "28,063", "39"};
    for (int id = 803; id <= 808; ++id)
        EXPECT_EQ(dialog.ControlText(id), QString::fromUtf8(figures[id - 803])) << id;
    // Empty parts are dropped, so blank lines or a closing line break do not count towards the
    // seven.
    const QStringList lines = dialog.ControlText(809).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("* Confederate troops retreat to Virginia"));
    EXPECT_EQ(lines[6], QStringLiteral("* The South begins to collapse as the Union invades"));
    EXPECT_TRUE(dialog.GetPicture().IsLoaded());
    dialog.show();
    SaveScreenshot(dialog, "victory-union");

    // Free play draws its epilogue lines at random, so only the winner and the basis are compared
    // with fixed texts here.
    g_app.PlayType = PLAY_FREE;
    CVictoryDlg south(1, 6, union_, confederate);
    EXPECT_EQ(south.ControlText(801), QStringLiteral("The Army of Northern Virginia has won !"));
    EXPECT_EQ(south.ControlText(802), QStringLiteral("Confederate troops take Baltimore Pike"));
    south.show();
    SaveScreenshot(south, "victory-confederate");
}

TEST_F(Scenes, ADrawHasNoEpilogue)
{
    CVictoryDlg dialog(2, 4, union_, confederate);
    EXPECT_EQ(dialog.ControlText(801), QStringLiteral("Neither army has won"));
    EXPECT_EQ(dialog.ControlText(802), QStringLiteral("Both armies exceed 50% casualties"));
    EXPECT_TRUE(dialog.ControlText(809).isEmpty());
    EXPECT_EQ(CVictoryDlg::PictureName(2), "epidrw.bmp");
    dialog.show();
    // Looked at after show, which is the moment a dialog with an epilogue asks for its first
    // sound.
    EXPECT_TRUE(sound.entries.empty());
    SaveScreenshot(dialog, "victory-draw");
}

TEST_F(Scenes, VictoryEndsWithTheCodeOfItsChoice)
{
    struct Case
    {
        const char* what;
        std::function<void(QDialog&)> act;
        int code;
    };
    // Both keys end with 1, the continue button's code, so Escape does not give the 0 that
    // QDialog's reject would.
    const Case cases[] = {
        {"continue", [](QDialog& d) { static_cast<QPushButton*>(GetControl(&d, 1))->click(); }, 1},
        {"quit", [](QDialog& d) { static_cast<QPushButton*>(GetControl(&d, 301))->click(); }, 301},
        {"restart", [](QDialog& d) { static_cast<QPushButton*>(GetControl(&d, 302))->click(); }, 302},
        {"enter", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1},
        {"escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 1},
    };
    for (const Case& c : cases) {
        CVictoryDlg dialog(0, 3, union_, confederate);
        // Must be queued before Run, which does not return until the dialog ends; the action fires
        // from the event loop inside it.
        WhenModal(c.act);
        EXPECT_EQ(dialog.Run(), c.code) << c.what;
    }
}

TEST_F(Scenes, EpilogueLinesAreReadOutOneAfterAnother)
{
    g_app.PlayType = PLAY_HISTORICAL;
    g_app.Side = SIDE_BOTH;
    CVictoryDlg dialog(1, 5, union_, confederate);
    dialog.show();
    for (int i = 0; i < 7; ++i) {
        // show asks for the first sound and each Finish for one more, so turn i sees exactly i + 1
        // requests. For winner 1 the entries run 21, 24 and so on to 39.
        ASSERT_EQ(sound.entries.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(sound.entries.back(), 21 + 3 * i);
        sound.Finish();
    }
    // The seventh Finish asks for nothing further, and the cursor rests one past the last line.
    EXPECT_EQ(sound.entries.size(), 7u);
    EXPECT_EQ(dialog.GetSoundCursor(), 7);
    EXPECT_NE(sound.tables.front().find("SNDVICT.TXT"), std::string::npos);
}

// In free play each line is drawn on its own; the sound read out with a line is the table
// entry of the very line shown, for both winners.
TEST_F(Scenes, EachEpilogueLinePlaysItsOwnSound)
{
    g_app.PlayType = PLAY_FREE;
    for (int winner : {0, 1})
        for (int game = 0; game < 4; ++game) {
            // The recorder is shared by all eight dialogs; without clearing, the count of i + 1
            // below would include earlier games.
            sound.entries.clear();
            CVictoryDlg dialog(winner, 5, union_, confederate);
            dialog.show();
            const QStringList shown = dialog.ControlText(809).split('\n', Qt::SkipEmptyParts);
            ASSERT_EQ(shown.size(), 7);
            for (int i = 0; i < 7; ++i) {
                int variant = -1;
                for (int v = 0; v < 3; ++v)
                    if (shown[i] == QString::fromStdString(LoadResString(static_cast<std::uint32_t>(600 + 50 * winner + 5 * i + v))))
                        variant = v;
                ASSERT_NE(variant, -1) << shown[i].toStdString();
                ASSERT_EQ(sound.entries.size(), static_cast<std::size_t>(i + 1));
                EXPECT_EQ(sound.entries.back(), 21 * winner + 3 * i + variant) << "winner " << winner << " line " << i;
                // Comes last in the turn, since it makes the dialog request the next line's sound
                // and back() would then be that one.
                sound.Finish();
            }
        }
}

TEST_F(Scenes, NightShowsBothArmiesAndEndsOnlyAtTheBugle)
{
    CNightDlg dialog(2, union_, confederate);
    const char* figures[] = {"93,921", "23,049", "24", "71,699", "28,063", "39"};
    // The same six figures as in the victory dialog, with control ids one higher.
    for (int id = 804; id <= 809; ++id)
        EXPECT_EQ(dialog.ControlText(id), QString::fromUtf8(figures[id - 804])) << id;
    EXPECT_TRUE(dialog.GetPicture().IsLoaded());
    WhenModal([this, &dialog](QDialog&) {
        SaveScreenshot(dialog, "night");
        ASSERT_EQ(sound.played.size(), 1u);
        EXPECT_NE(sound.played[0].find("night.wav"), std::string::npos);
        // This point lies outside the close spot, so the dialog must stay open; the next click, at
        // (585, 430), is inside and ends it.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, CNightDlg::CloseSpot().center());
    });
    EXPECT_EQ(dialog.Run(), 1);
    // The test never finishes night.wav, so this one stop comes from the dialog as it closes.
    EXPECT_EQ(sound.stops, 1);
    EXPECT_EQ(CNightDlg::CloseSpot(), QRect(562, 403, 48, 55));
}

TEST_F(Scenes, TitleStandsUntilTheViewFirstShows)
{
    CPresentations presentations;
    presentations.ShowTitleScreen();
    CTitleWnd* title = presentations.GetTitleWindow();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->GetPicture().IsLoaded());
    EXPECT_EQ(title->size(), title->GetPicture().GetSize());
    SaveScreenshot(*title, "title");
    QWidget view;
    presentations.WatchView(&view);
    // Watching a view that is still hidden leaves the title up; only its show takes the title
    // away, after which the pointer title is no longer used.
    EXPECT_NE(presentations.GetTitleWindow(), nullptr);
    view.show();
    EXPECT_EQ(presentations.GetTitleWindow(), nullptr);
    presentations.CloseTitleScreen();  // a second close does nothing

    // Without a picture to take its size from, the window falls back to 320 by 240.
    CTitleWnd bare("/no/such/picture.bmp");
    EXPECT_EQ(bare.size(), QSize(320, 240));
}

TEST_F(Scenes, AddressesAndCreditsShowTheirTexts)
{
    for (int id : {32820, 32821, 57664}) {
        const ScrollTextScene* scene = CPresentations::SceneOf(id);
        ASSERT_NE(scene, nullptr);
        auto dialog = CPresentations::MakeScrollText(*scene, nullptr);
        dialog->show();
        EXPECT_TRUE(dialog->GetPicture().IsLoaded()) << id;
        EXPECT_FALSE(dialog->GetLines().empty()) << id;
        EXPECT_EQ(dialog->GetMode(), id == 57664 ? CScrollTextDlg::kModePages : CScrollTextDlg::kModeScroll);
        EXPECT_EQ(dialog->GetInterval(), id == 57664 ? 7000 : 110);
        // Every line fits its rectangle's width.
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(scene->fontPixels);
        font.setBold(true);
        const QFontMetrics metrics(font);
        for (const std::string& line : dialog->GetLines()) {
            // A leading '|' is a mark and not part of the text, so it is cut before measuring. The
            // empty test comes first because line[0] is read next.
            const QString text = QString::fromStdString(line.empty() || line[0] != '|' ? line : line.substr(1));
            EXPECT_LE(metrics.horizontalAdvance(text), scene->textRect.width()) << line;
        }
        // Ticks by hand, up to 60 times, to bring the scrolling text into view for the picture;
        // the paged credits take no turn here.
        for (int i = 0; i < 60 && dialog->IsTimerRunning() && dialog->GetMode() == CScrollTextDlg::kModeScroll; ++i)
            dialog->Tick();
        SaveScreenshot(*dialog, id == 32820 ? "quenby" : id == 32821 ? "tarv" : "credits");
    }
    EXPECT_EQ(CPresentations::SceneOf(32819), nullptr);
}

// The credits turn a page at a time until a page that is not full, which stays: every
// page, and so the one the player is left with, holds text that fits the rectangle.
TEST_F(Scenes, TheCreditsEndOnAPageWithText)
{
    const ScrollTextScene& scene = *CPresentations::SceneOf(57664);
    auto dialog = CPresentations::MakeScrollText(scene, nullptr);
    dialog->show();
    ASSERT_TRUE(dialog->IsTimerRunning());
    const int perPage = dialog->GetLinesPerPage();
    ASSERT_GT(perPage, 0);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(scene.fontPixels);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The limit of 20 pages turns credits that never stop into a failure instead of an endless
    // loop.
    for (int page = 1; page <= 20; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page << " of " << perPage << " lines");
        const std::vector<std::string>& lines = dialog->GetLines();
        // A line of only spaces and '|' counts as blank, so at least one line per page needs
        // something else.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find_first_not_of(" |") != std::string::npos; }));
        for (const std::string& line : lines) {
            const QString text = QString::fromStdString(line.empty() || line[0] != '|' ? line : line.substr(1));
            EXPECT_LE(metrics.horizontalAdvance(text), scene.textRect.width()) << line;
        }
        // A stopped timer marks the last page, which must hold fewer lines than a full one.
        // Returning here is the only way past the failure after the loop.
        if (!dialog->IsTimerRunning()) {
            EXPECT_LT(lines.size(), static_cast<std::size_t>(perPage));
            SaveScreenshot(*dialog, "credits-last");
            return;
        }
        dialog->Tick();
    }
    ADD_FAILURE() << "the credits never came to an end";
}

}  // namespace
