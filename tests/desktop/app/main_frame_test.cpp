/*
 * Builds real main windows and time bars and checks what a player sees and can press: menus, tool
 * bar, keys, prompts, the size limit, the painted scale and the wording of the speeds. Menu texts
 * are spelled out here, while tool bar entries, prompts, tips and keys are compared with the
 * command tables, so a change to a table may need a matching change in a literal list. Commands
 * are exercised through the frame's router: a test registers a handler and an optional updater
 * with On, then runs the command by key, button, action or Execute. Tests that make widgets call
 * TestApp() first, because Qt needs its application object before any widget exists. Bar tests
 * compare pixels of the drawn scale with the positions the marker functions return.
 */
#include "core/sim/clock_speed.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/string_table.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_router.h"
#include "desktop/app/command_table.h"
#include "desktop/app/main_frame.h"
#include "desktop/app/time_bar.h"
#include "desktop/test_app.h"

#include <QAction>
#include <cstdlib>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QLayout>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

// Lists a menu's entries in order. The text keeps its ampersands and the tab before the key, so
// the expected lists pin the mnemonics and the keys shown as well. A separator becomes "-", while
// an entry with no text stays "", which keeps the two apart. A submenu counts as one entry and
// isn't entered.
QStringList ItemsOf(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items;
}

// Popups are addressed by their position on the menu bar, so inserting or moving a menu shifts the
// indices used here and in the tests below.
TEST(MainFrame, MenuBarFollowsTheCommandTable)
{
    TestApp();
    CMainFrame frame;
    ASSERT_EQ(frame.menuBar()->actions().size(), 12);
    // Ctrl+S is Stop: Save As has no key.
    EXPECT_EQ(ItemsOf(frame.Popup(0)), QStringList({"&New\tCtrl+N", "New &Battle...", "&Open...\tCtrl+O", "&Save As...", "-",
                                                    "&Watch Replay...", "&Take Command", "-", "E&xit"}));
    EXPECT_EQ(ItemsOf(frame.Popup(1)), QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Y"}));
    EXPECT_EQ(ItemsOf(frame.Popup(3)), QStringList({"&Start\tCtrl+G", "&Stop\tCtrl+S", "S&tep\t[Return]",
                                                    "&Aim\tCtrl+A", "&Engage\tCtrl+E", "&Disengage\tCtrl+D",
                                                    "En&trench\tCtrl+T"}));
    // Either plus zooms in; the menu names the main keyboard's.
    EXPECT_EQ(ItemsOf(frame.Popup(6)),
              QStringList({"&Antique", "&Terrain", "", "Zoom &In\t+", "Zoom &Out\t-", "Pan &Left\t[Left Arrow]",
                           "Pan &Up\t[Up Arrow]", "Pan &Right\t[Right Arrow]", "Pan &Down\t[Down Arrow]"}));
    EXPECT_EQ(ItemsOf(frame.Popup(7)),
              QStringList({"&Tool Bar", "T&ime Bar", "&Status Bar", "-", "&Troop Statistics", "&Field Notes", "-",
                           "Troop &Icons", "Lar&ge Troop Icons", "Troop &Lines", "Troop &Movement", "&Casualties",
                           "Combat &Action", "Combat &Zones", "&Objective"}));
    EXPECT_EQ(ItemsOf(frame.Popup(8)), QStringList({"&Auto Entrench", "&Fixed Artillery", "-", "&Battle Sounds", "-",
                                                    "&Describe History", "-", "&Classic Opponent",
                                                    "&Hard Opponent"}));
    // Done last because a popup leaves the bar for good: 12 menus become 11, and the positions
    // used above refer to the full bar.
    frame.RemovePopup(kDesignerPopup);
    EXPECT_EQ(frame.menuBar()->actions().size(), 11);
}

// The films have a submenu of their own under History, each with its prompt.
TEST(MainFrame, HistoryHoldsTheFilmsSubmenu)
{
    TestApp();
    CMainFrame frame;
    QMenu* history = frame.Popup(9);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(ItemsOf(history), QStringList({"&Brellhaven Address", "&Tarv's Address", "&Battle Summary...",
                                             "&After-Action Report...", "-",
                                             "&Films"}));
    // QAction::menu() is null for an entry without a submenu, so the check that follows also fails
    // if the films are no longer the last entry under History.
    QMenu* films = history->actions().back()->menu();
    ASSERT_NE(films, nullptr);
    EXPECT_EQ(ItemsOf(films), QStringList({"The &Battle Area", "&Artillery", "&Rifles", "End of Day &1",
                                           "End of Day &2", "End of Day &3", "The &Making of the Movie"}));
    // In menu order, as entry i of the submenu is compared with ids[i].
    const std::uint16_t ids[] = {ID_FILM_TERRAIN,  ID_FILM_ARTILLERY, ID_FILM_RIFLES, ID_FILM_END_DAY1,
                                 ID_FILM_END_DAY2, ID_FILM_END_DAY3,  ID_FILM_MAKING};
    for (int i = 0; i < 7; ++i) {
        QAction* item = films->actions()[i];
        // The menu holds the router's own QAction, not a copy, so enabling or checking the command
        // through the router shows in the menu at once.
        EXPECT_EQ(item, frame.Commands().Action(ids[i]));
        EXPECT_EQ(item->statusTip().toStdString(), PromptOf(ids[i]).prompt);
        EXPECT_EQ(item->statusTip().left(8), "A film: ");
    }
}

// The tool bar and ToolBarEntries() run in parallel, separators included: 28 entries less 8
// separators leaves 20 buttons.
TEST(MainFrame, ToolBarHasItsTwentyEightEntriesWithPicturesAndTips)
{
    TestApp();
    CMainFrame frame;
    const QList<QAction*> entries = frame.ToolBar().actions();
    ASSERT_EQ(entries.size(), 28);
    int separators = 0;
    for (int i = 0; i < entries.size(); ++i) {
        // Position i must mean the same entry in both lists; one separator too many would shift
        // each later comparison.
        const std::uint16_t id = ToolBarEntries()[static_cast<std::size_t>(i)];
        if (id == ID_SEPARATOR) {
            EXPECT_TRUE(entries[i]->isSeparator());
            ++separators;
            continue;
        }
        // The command id travels in the action's data, which is how a button is traced back to its
        // command.
        EXPECT_EQ(entries[i]->data().toInt(), id);
        EXPECT_EQ(entries[i]->toolTip().toStdString(), PromptOf(id).tip);
        EXPECT_EQ(entries[i]->statusTip().toStdString(), PromptOf(id).prompt);
    }
    EXPECT_EQ(separators, 8);
    // Fixes entry 4 as Start. The status bar and check mark tests below pick their buttons by
    // position and rely on it.
    EXPECT_EQ(entries[4]->toolTip(), "Start");
    EXPECT_EQ(entries[4]->statusTip(), "Start the simulation.");
}

TEST(MainFrame, AcceleratorsAreTheGamesOwn)
{
    TestApp();
    CMainFrame frame;
    CCommandRouter& commands = frame.Commands();
    // shortcuts() gives all the keys of a command, not just the first, so a command may have
    // several: Copy must have exactly two, Save As none.
    auto keysOf = [&](std::uint16_t id) { return commands.Action(id)->shortcuts(); };
    EXPECT_TRUE(keysOf(ID_CMD_STOP).contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
    EXPECT_TRUE(keysOf(ID_FILE_SAVE_AS).isEmpty());
    EXPECT_TRUE(keysOf(ID_CMD_STEP).contains(QKeySequence(Qt::Key_Return)));
    // Qt treats the keypad's plus as a different key sequence from the main keyboard's, so it has
    // to be registered in its own right.
    EXPECT_TRUE(keysOf(ID_ZOOM_IN).contains(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)));
    EXPECT_TRUE(keysOf(ID_ZOOM_OUT).contains(QKeySequence(Qt::Key_Minus)));
    EXPECT_EQ(keysOf(ID_EDIT_COPY).size(), 2);
}

// A key as a player reads it in a menu: "Ctrl+S", "[Left Arrow]", "Num +", "-".
QKeyCombination KeyFromLabel(QString label)
{
    // Bracketed names are the menu's own spelling, which QKeySequence doesn't parse, so they are
    // looked up before the general parsing below.
    static const std::map<QString, Qt::Key> kNamed = {{"[Return]", Qt::Key_Return},  {"[Left Arrow]", Qt::Key_Left},
                                                      {"[Up Arrow]", Qt::Key_Up},     {"[Right Arrow]", Qt::Key_Right},
                                                      {"[Down Arrow]", Qt::Key_Down}};
    // Starts with no modifier set. "Num +" sets the keypad modifier, drops the first four
    // characters and goes on as "+".
    Qt::KeyboardModifiers keypad;
    if (label.startsWith("Num ")) {
        keypad = Qt::KeypadModifier;
        label = label.mid(4);
    }
    if (const auto it = kNamed.find(label); it != kNamed.end())
        return QKeyCombination(keypad, it->second);
    const QKeySequence keys = QKeySequence::fromString(label, QKeySequence::PortableText);
    // Only a single key press is accepted. An empty text parses to 0 keys and a chord such as
    // "Ctrl+K, Ctrl+C" to 2; both come back as Key_unknown, which the caller asserts against.
    if (keys.count() != 1)
        return QKeyCombination(Qt::Key_unknown);
    // "Ctrl+S" ends here as the Ctrl modifier with Key_S; the keypad modifier is merged in rather
    // than replacing what was parsed.
    return QKeyCombination(keys[0].keyboardModifiers() | keypad, keys[0].key());
}

// Every key a menu shows beside an item runs that item's command when pressed, and
// every command on a menu that has a key shows it.
TEST(MainFrame, TheKeyBesideAMenuItemRunsItsCommand)
{
    TestApp();
    CMainFrame frame;
    CCommandRouter& commands = frame.Commands();
    std::vector<std::uint16_t> ran;
    // Puts a recorder on every command in the table. This also enables them: a command without a
    // handler is disabled, and Qt doesn't fire the shortcut of a disabled action. The id is
    // captured by value because the handler outlives the loop variable.
    for (const CommandInfo& command : CommandTable())
        commands.On(command.id, [&ran, id = command.id] { ran.push_back(id); });
    frame.show();
    frame.activateWindow();
    // Qt delivers window shortcuts only to the active window, so the key presses below would do
    // nothing before this point.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    int pressed = 0;
    for (int popup = 0; popup < frame.menuBar()->actions().size(); ++popup) {
        for (QAction* item : frame.Popup(popup)->actions()) {
            if (item->isSeparator())
                continue;
            const auto id = static_cast<std::uint16_t>(item->data().toInt());
            // Whether a key exists is taken from the accelerator table, independently of the
            // label, so the comparison below catches both a key missing from the menu and a label
            // with no key behind it.
            const bool hasKey = std::any_of(Accelerators().begin(), Accelerators().end(),
                                            [id](const Accelerator& a) { return a.id == id; });
            // Everything after the first tab, or an empty text if there is none: "&Stop\tCtrl+S"
            // gives "Ctrl+S".
            const QString label = item->text().section('\t', 1);
            SCOPED_TRACE(item->text().toStdString());
            EXPECT_EQ(!label.isEmpty(), hasKey);
            if (!hasKey)
                continue;
            const QKeyCombination key = KeyFromLabel(label);
            ASSERT_NE(key.key(), Qt::Key_unknown);
            // Emptied before each press so that the comparison demands exactly one run of exactly
            // this command. If two actions claimed the same key, Qt would report it as ambiguous
            // and trigger neither, leaving the list empty.
            ran.clear();
            QTest::keyClick(&frame, key.key(), key.keyboardModifiers());
            EXPECT_EQ(ran, std::vector<std::uint16_t>{id});
            // Counted so that the test can't pass by finding no keys at all.
            ++pressed;
        }
    }
    // New, Open; Undo and Redo; the Command menu's seven; the zooms and the four pans.
    EXPECT_EQ(pressed, 17);
}

TEST(MainFrame, CommandsNobodyHandlesAreDisabled)
{
    TestApp();
    CMainFrame frame;
    CCommandRouter& commands = frame.Commands();
    // None of these has a handler in a bare frame. Execute must refuse them and report it by
    // returning false, as well as showing them disabled.
    for (std::uint16_t id : {ID_CMD_HEALTH, ID_CMD_STRENGTH, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO,
                             ID_EMPTY_ITEM}) {
        EXPECT_FALSE(commands.Action(id)->isEnabled()) << id;
        EXPECT_FALSE(commands.Execute(id)) << id;
    }
    int ran = 0;
    // A handler alone isn't enough: the updater has the last word, so Execute still returns false
    // and the counter stays at 0.
    commands.On(ID_CMD_HEALTH, [&] { ++ran; }, [](CCmdUI& ui) { ui.Enable(false); });
    EXPECT_FALSE(commands.Execute(ID_CMD_HEALTH));
    // Registering again replaces both handler and updater. Without an updater the command is
    // enabled straight away, with no call to UpdateAll.
    commands.On(ID_CMD_HEALTH, [&] { ++ran; });
    EXPECT_TRUE(commands.Action(ID_CMD_HEALTH)->isEnabled());
    commands.Action(ID_CMD_HEALTH)->trigger();
    // Exactly 1 shows that the refused Execute above didn't reach its handler either.
    EXPECT_EQ(ran, 1);
}

TEST(MainFrame, StatusBarShowsThePromptOfTheItemUnderThePointer)
{
    TestApp();
    CMainFrame frame;
    frame.show();
    EXPECT_EQ(frame.PromptPaneText(), "Ready");
    QWidget* button = frame.ToolBar().widgetForAction(frame.ToolBar().actions()[4]);
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button);
    // The event is sent by hand, so the result doesn't hang on the platform delivering a hover. Qt
    // passes a status tip from the button up to the main window, which shows it.
    QStatusTipEvent tip(frame.ToolBar().actions()[4]->statusTip());
    QApplication::sendEvent(button, &tip);
    EXPECT_EQ(frame.PromptPaneText(), "Start the simulation.");
    // Braces are needed: with parentheses this would declare a function. An empty tip is what Qt
    // sends when the pointer leaves, and the pane must fall back to "Ready" rather than go blank.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(button, &none);
    EXPECT_EQ(frame.PromptPaneText(), "Ready");
}

TEST(MainFrame, ToolBarButtonsShowTheCommandsOwnCheckMark)
{
    TestApp();
    CMainFrame frame;
    frame.show();
    bool running = false;
    CCommandRouter& commands = frame.Commands();
    // Both updaters read the one flag, so exactly one of Start and Stop is checked at any time.
    commands.On(ID_CMD_START, [&] { running = true; }, [&](CCmdUI& ui) { ui.SetCheck(running); });
    commands.On(ID_CMD_STOP, [&] { running = false; }, [&](CCmdUI& ui) { ui.SetCheck(!running); });
    QAction* start = frame.ToolBar().actions()[4];
    QAction* stop = frame.ToolBar().actions()[5];
    // A real mouse click on the button, not trigger(), so that Qt's own toggling of a checkable
    // button takes part.
    auto click = [&](QAction* button) {
        QTest::mouseClick(frame.ToolBar().widgetForAction(button), Qt::LeftButton);
    };
    // Checked before any click, so registering the command must already have run its updater.
    EXPECT_TRUE(stop->isChecked());
    click(start);
    EXPECT_TRUE(running);
    EXPECT_TRUE(start->isChecked());
    EXPECT_FALSE(stop->isChecked());
    // Clicking the button of a command already in force leaves its mark.
    click(start);
    // Qt unchecks a checked button when it is clicked, so the updater has to run after the handler
    // to put the mark back.
    EXPECT_TRUE(start->isChecked());
    click(stop);
    click(stop);
    EXPECT_FALSE(running);
    EXPECT_TRUE(stop->isChecked());
    EXPECT_FALSE(start->isChecked());
}

TEST(MainFrame, BarTogglesCarryCheckMarks)
{
    TestApp();
    CMainFrame frame;
    frame.show();
    CCommandRouter& commands = frame.Commands();
    for (std::uint16_t id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_TIME_BAR}) {
        // Brings the marks in line with the bars before the first look. Afterwards the test
        // doesn't update again: trigger() and Execute() must each leave the mark right by
        // themselves.
        commands.UpdateAll();
        EXPECT_TRUE(commands.Action(id)->isChecked()) << id;
        commands.Action(id)->trigger();
        EXPECT_FALSE(commands.Action(id)->isChecked()) << id;
        commands.Execute(id);
        EXPECT_TRUE(commands.Action(id)->isChecked()) << id;
    }
}

TEST(MainFrame, NeverGrowsBeyondTheMapAndItsBars)
{
    TestApp();
    CMainFrame frame;
    QSize map(640, 424);
    auto* view = new QWidget(&frame);
    // The frame asks for the map's size through this callback, which reads the local variable by
    // reference. Assigning to it changes the size reported, but the limit moves only when it is
    // next worked out.
    frame.SetView(view, [&] { return map; });
    frame.show();
    frame.resize(2000, 1500);
    QApplication::processEvents();

    struct Case
    {
        int zoom;
        bool toolBar;
        bool timeBar;
        bool statusBar;
    };
    for (const Case c : {Case{1, true, true, true}, Case{2, true, true, true}, Case{2, false, true, true},
                         Case{3, false, false, false}, Case{1, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.zoom << c.toolBar << c.timeBar << c.statusBar);
        map = QSize(640, 424) * c.zoom;
        frame.ToolBar().setVisible(c.toolBar);
        frame.TimeBarHost().setVisible(c.timeBar);
        frame.statusBar()->setVisible(c.statusBar);
        // Settles the layout first, as showing or hiding a bar only marks it for later; the limit
        // would otherwise be computed from stale bar heights.
        frame.layout()->activate();
        frame.ApplySizeLimit();
        // Asks for far more than allowed, so the resulting size is the limit itself. At zoom 3
        // with all bars hidden that is 424 * 3 = 1272 rows of map plus the menu bar.
        frame.resize(4000, 4000);
        QApplication::processEvents();
        frame.layout()->activate();
        // The client area holds at most the map; the bars and the menu come on top.
        EXPECT_LE(view->width(), map.width());
        EXPECT_LE(view->height(), map.height());
        int bars = frame.menuBar()->height();
        if (c.toolBar)
            bars += frame.ToolBar().height();
        if (c.timeBar)
            bars += frame.TimeBarHost().height();
        if (c.statusBar)
            bars += frame.statusBar()->height();
        EXPECT_EQ(frame.height(), std::min(4000, map.height() + bars));
        EXPECT_EQ(view->height(), map.height());
    }

    // Hiding a bar shrinks the limit by its height.
    map = QSize(640, 424);
    frame.ToolBar().show();
    frame.layout()->activate();
    frame.ApplySizeLimit();
    const int withToolBar = frame.MaximumFrameSize().height();
    // The toggle command must renew the limit itself; the test doesn't call ApplySizeLimit again
    // after it.
    frame.Commands().Execute(ID_VIEW_TOOLBAR);
    EXPECT_EQ(frame.MaximumFrameSize().height(), withToolBar - frame.ToolBar().sizeHint().height());
}

TEST(MainFrame, AMaximisedFrameIsNotLimited)
{
    TestApp();
    CMainFrame frame;
    frame.SetView(new QWidget(&frame), [] { return QSize(640, 424); });
    frame.showMaximized();
    QApplication::processEvents();
    // QWIDGETSIZE_MAX is Qt's value for no maximum. Both the computed size and the one set on the
    // widget are checked, since a small map's limit left in place would hold back a maximised
    // window.
    EXPECT_EQ(frame.MaximumFrameSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(frame.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST(TimeBar, MarkerStandsByTheDaysAndNightsOfTheScale)
{
    struct Case
    {
        int minutes;
        int x;
    };
    // Minute 0 is 8:00 on the first day, so 720 is 20:00 and 1440 is 8:00 next morning. The scale
    // isn't even: twelve hours of daylight run from 3 to 205, twelve of night only from 205 to
    // 222. Minute 1000 lies 280 minutes into that night.
    for (const Case c : {Case{0, 3}, Case{720, 205}, Case{1440, 222}, Case{1000, 212}, Case{2160, 425}}) {
        EXPECT_EQ(CTimeBar::MarkerX(c.minutes), c.x) << c.minutes;
    }
}

// A bar wider than the picture (a maximised frame) carries the scale across its whole width
// with every hour's tick where the marker points at that hour; a narrower one shows the whole
// scale shrunk, the last evening's marker inside it.
TEST(TimeBar, ScaleFillsTheBarAndTheMarkerPointsAtItsHours)
{
    TestApp();
    const int kTickRow = 7;  // in the scale picture; the bar paints it one row down
    // 1068 is the picture's own width; the other two stretch it.
    for (int width : {1904, 1280, 1068}) {
        SCOPED_TRACE(width);
        CTimeBar bar;
        bar.resize(width, bar.sizeHint().height());
        const QImage scale = bar.ScaleAt(width).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(scale.width(), width);
        // Reference colours from the unstretched picture: at minute 0 the marker is at 3 and its
        // tip at 6, on the first tick, while column 1 is plain band. If the two were equal, the
        // checks below would prove nothing.
        const QRgb tick = bar.ScaleAt(1068).pixel(6, kTickRow);
        const QRgb band = bar.ScaleAt(1068).pixel(1, kTickRow);
        ASSERT_NE(tick, band);

        // The marker's tip (three pixels in) stands on a tick at each hour of daylight.
        for (int day = 0; day < 5; ++day)
            for (int hour = 8; hour <= 20; ++hour) {
                // Minutes count from 8:00 on the first day: 10:00 on the second day is 1440 + 120
                // = 1560.
                const int minutes = day * 1440 + (hour - 8) * 60;
                const int tip = CTimeBar::MarkerXAt(minutes, width) + 3;
                if (day == 4 && hour > 18)
                    continue;  // past the end of the drawn scale
                EXPECT_EQ(scale.pixel(tip, kTickRow), tick) << "July " << day + 1 << ", " << hour << ":00";
                // Two columns further on the band must be back. A tick smeared wide by the
                // stretching would pass the check before this one but fail here.
                EXPECT_EQ(scale.pixel(tip + 2, kTickRow), band) << "July " << day + 1 << ", " << hour << ":00";
            }

        // Painted, the band reaches the bar's right end (nothing of the window shows through).
        // A bar as wide as a wide frame is lettered instead (below).
        if (width >= CTimeBar::kLetteredWidth)
            continue;
        // 18:00 on the fifth day, minute 6360, the last hour the scale draws.
        bar.SetMinutes(4 * 1440 + 10 * 60);
        const QImage shown = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The leading 1 allows for the bar painting the scale one row down. The row compared is
        // two below the tick row, and it must be free of the marker, because the columns under it
        // are compared too.
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(shown.pixel(x, 1 + kTickRow + 2), scale.pixel(x, kTickRow + 2)) << x;
        EXPECT_EQ(shown.pixel(width - 1, 1), bar.ScaleAt(1068).pixel(1, 0));
    }

    CTimeBar narrow;
    narrow.resize(900, narrow.sizeHint().height());
    EXPECT_EQ(narrow.ScaleAt(900).width(), 900);
    const int lastEvening = CTimeBar::MarkerXAt(4 * 1440 + 10 * 60, 900);
    EXPECT_GT(lastEvening, 800);
    // Allows eight columns for the marker from its left edge, so it isn't cut off at the end of
    // the scale.
    EXPECT_LE(lastEvening + 8, 900);
    // On the picture's own width the bar keeps the picture's marker rule.
    for (int minutes : {0, 720, 1000, 2160, 5000})
        EXPECT_EQ(CTimeBar::MarkerXAt(minutes, 1068), CTimeBar::MarkerX(minutes)) << minutes;
}

// On a wide frame the bar is taller and lettered in a real font: each hour's tick stands where
// the marker's tip points, and its number and the day's name are of a readable size.
TEST(TimeBar, AWideBarIsLetteredReadablyWithItsTicksUnderTheMarker)
{
    TestApp();
    const QColor ink(238, 230, 196);
    for (int width : {1400, 1904, 2544}) {
        SCOPED_TRACE(width);
        CTimeBar bar;
        bar.resize(width, 19);
        EXPECT_TRUE(bar.IsLettered());
        // The height asked for follows the width alone: the bar is still 19 high here, yet its
        // hint is already the taller one.
        EXPECT_EQ(bar.sizeHint().height(), CTimeBar::kLetteredHeight);
        const QImage scale = CTimeBar::LetteredScale(width);
        ASSERT_EQ(scale.width(), width);
        const int ruler = CTimeBar::kLetteredRuler;
        // Two rows above the ruler the ticks cross the band. The colours come from this same
        // scale, at the tip for minute 0 and at column 1.
        const QRgb tick = scale.pixel(CTimeBar::MarkerXAt(0, width) + 3, ruler - 2);
        const QRgb band = scale.pixel(1, ruler - 2);
        ASSERT_NE(tick, band);
        for (int day = 0; day < 4; ++day)
            for (int hour = 8; hour <= 20; ++hour) {
                const int tip = CTimeBar::MarkerXAt(day * 1440 + (hour - 8) * 60, width) + 3;
                EXPECT_EQ(scale.pixel(tip, ruler - 2), tick) << "July " << day + 1 << ", " << hour << ":00";
                EXPECT_EQ(scale.pixel(tip + 2, ruler - 2), band) << "July " << day + 1 << ", " << hour << ":00";
            }
        // The rows that carry lettering, above the ruler (day names) and below it (hours): each
        // text is at least eight rows high, where the picture's digits were five.
        auto inkRows = [&](int top, int bottom) {
            // Counts the rows from top up to, but not including, bottom that hold at least one
            // bright pixel. A row counts once however much text it has, so the result measures the
            // height of the lettering.
            int rows = 0;
            for (int y = top; y < bottom; ++y) {
                bool any = false;
                for (int x = 0; x < width && !any; ++x)
                    any = QColor(scale.pixel(x, y)).lightness() > 170;
                rows += any;
            }
            return rows;
        };
        // The range stops three rows short of the ruler, and the one below starts three rows after
        // it, which keeps the row of ticks tested above out of the count.
        EXPECT_GE(inkRows(1, ruler - 3), 8);
        EXPECT_GE(inkRows(ruler + 3, scale.height() - 1), 7);
        // Painted, the marker's tip is on the ruler.
        bar.resize(width, CTimeBar::kLetteredHeight);
        bar.SetMinutes(1440 + 120);
        const QImage shown = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int x = CTimeBar::MarkerXAt(1440 + 120, width) + 3;
        // On the ruler's row the marker covers the tick, so the painted pixel differs from the
        // bare scale; four rows lower they agree again, so the tip ends in between. The added 1 is
        // again the row the bar paints the scale down by.
        EXPECT_NE(shown.pixel(x, 1 + ruler), scale.pixel(x, ruler));
        EXPECT_EQ(shown.pixel(x, 1 + ruler + 4), scale.pixel(x, ruler + 4));
    }
    CTimeBar narrow;
    // One pixel under the threshold, which pins it as inclusive: at kLetteredWidth itself the
    // lettered form begins.
    narrow.resize(CTimeBar::kLetteredWidth - 1, 19);
    EXPECT_FALSE(narrow.IsLettered());
    EXPECT_EQ(narrow.sizeHint().height(), 19);
}

TEST(MainFrame, CaptionIsTheGameTitle)
{
    TestApp();
    CMainFrame frame;
    frame.show();
    EXPECT_EQ(frame.windowTitle().toStdString(), "1863: Brellhaven");
    EXPECT_TRUE(frame.close());
}

}  // namespace

// The Speed menu says what each speed does: battle time for a second of real time, as the
// clock's timer and its battle seconds per tick make it.
TEST(SpeedMenu, EachLabelStatesTheBattleTimeASecondOfRealTimeCovers)
{
    struct Case {
        std::uint16_t command;
        std::int32_t speed;
    };
    for (const Case c : {Case{ID_SPEED_TURBO, SPEED_TURBO}, Case{ID_SPEED_FAST, SPEED_FAST},
                         Case{ID_SPEED_NORMAL, SPEED_NORMAL}, Case{ID_SPEED_SLOW, SPEED_SLOW},
                         Case{ID_SPEED_GRADUAL, SPEED_GRADUAL}}) {
        const std::string label = FindCommand(c.command)->menuText;
        SCOPED_TRACE(label);
        // Ticks come every TimerIntervalFor milliseconds, so 1000 over that is ticks per real
        // second. With, say, 30 battle seconds a tick and a 500 ms timer, one real second covers
        // 60 battle seconds.
        const double perSecond = SecondsPerTickFor(c.speed) * 1000.0 / TimerIntervalFor(c.speed);
        // The singular also matches "battle minutes". The assertion after it makes sure that a
        // label without it is in seconds, so the number is never read in the wrong unit.
        const bool minutes = label.find("battle minute") != std::string::npos;
        ASSERT_TRUE(minutes || label.find("battle seconds") != std::string::npos);
        const auto digits = label.find_first_of("0123456789");
        ASSERT_NE(digits, std::string::npos);
        double stated = std::atof(label.c_str() + digits);
        // These two bytes are the UTF-8 form of the one-half sign. atof stops in front of it, so
        // "2½" reads as 2 and the half is added here to make 2.5.
        if (label.find("\xc2\xbd") != std::string::npos)
            stated += 0.5;
        // Brings the computed rate to the label's unit: 150 battle seconds a second compare as 2.5
        // when the label speaks of minutes.
        const double actual = minutes ? perSecond / 60 : perSecond;
        // "About": within a fifth of the truth.
        EXPECT_NEAR(stated, actual, actual * 0.2);
        EXPECT_EQ(label.find("min/sec"), std::string::npos);
    }
}
