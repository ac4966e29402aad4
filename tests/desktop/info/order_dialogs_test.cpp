/*
 * Checks the aim and order dialogs alone, then through the commands that pass their result to a
 * whole selection. The first tests fill a dialog's members, call OnInitDialog directly, work the
 * controls and read the members back after accept or reject, without showing a window. The later
 * ones place and select brigades and run the order functions, which block in a modal dialog, so
 * WhenModal has to be queued before a call that opens one. The first unit selected decides which
 * aim dialog opens and supplies its starting values.
 */
#include "core/game/brellhaven_doc.h"
#include "core/units/art_brigade.h"
#include "desktop/app/window_helpers.h"
#include "desktop/controls/rotary_ctl.h"
#include "desktop/controls/slider_ctl.h"
#include "desktop/info/order_commands.h"
#include "desktop/info/order_dialogs.h"
#include "desktop/test_app.h"
#include "desktop/view/selection.h"
#include "modal_driver.h"
#include "test_game_builder.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// sendEvent delivers the key before it returns, so a caller can check the new position or text on
// its next line. The widget needs neither focus nor a visible window.
void Key(QWidget* widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The id must belong to a label, as the cast is used without a check.
QString Text(QWidget* dialog, int id) { return qobject_cast<QLabel*>(GetControl(dialog, id))->text(); }

// click() runs the button's handlers before returning, so a button that closes the dialog has
// already set its result.
void Click(QWidget* dialog, int id) { qobject_cast<QAbstractButton*>(GetControl(dialog, id))->click(); }

struct Dialogs : ::testing::Test
{
    void SetUp() override
    {
        TestApp();
    }
};

TEST_F(Dialogs, DirectionNamesFollowTheDialFromWestClockwise)
{
    // The dial's position is rounded to the nearest eighth of the circle. Of 24 steps, 1 is a
    // third of an eighth and stays W, while 2 is two thirds and becomes NW; 22 gives SW and 23
    // rounds up to W. A position equal to the number of steps is a full turn and is west again.
    struct Case
    {
        int position, steps;
        const char* name;
    } cases[] = {{0, 8, "W"},  {1, 8, "NW"}, {2, 8, "N"},  {3, 8, "NE"}, {4, 8, "E"},   {6, 8, "S"},
                 {7, 8, "SW"}, {8, 8, "W"},  {0, 24, "W"}, {1, 24, "W"}, {2, 24, "NW"}, {6, 24, "N"},
                 {23, 24, "W"}, {22, 24, "SW"}, {24, 24, "W"}};
    for (const Case& k : cases)
        EXPECT_EQ(DialDirectionName(k.position, k.steps), k.name) << k.position << "/" << k.steps;
}

TEST_F(Dialogs, AimDialogTurnsInStepsOfFortyFive)
{
    struct Case
    {
        // The aim is cut down to a whole step, not rounded: 350 / 45 gives position 7, which reads
        // back as 7 * 45 = 315, and 100 becomes 90.
        int aim, position, back;
    } cases[] = {{350, 7, 315}, {0, 0, 0}, {90, 2, 90}, {100, 2, 90}, {359, 7, 315}};
    for (const Case& k : cases) {
        CAimDlg dialog;
        dialog.m_aim = static_cast<std::uint16_t>(k.aim);
        dialog.m_inclination = 73;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.Dial()->GetPosition(), k.position) << k.aim;
        dialog.accept();
        EXPECT_EQ(dialog.m_aim, k.back) << k.aim;
        // This dialog has no control for the inclination, so the value must come back as it went
        // in.
        EXPECT_EQ(dialog.m_inclination, 73);
    }
}

TEST_F(Dialogs, AimDialogNamesTheDirectionAsTheDialTurns)
{
    CAimDlg dialog;
    dialog.m_aim = 0;
    dialog.OnInitDialog();
    EXPECT_EQ(Text(&dialog, IDC_AIM_DIRECTION), "W");
    Key(dialog.Dial(), Qt::Key_Right);
    EXPECT_EQ(Text(&dialog, IDC_AIM_DIRECTION), "NW");
    Key(dialog.Dial(), Qt::Key_Home);  // position 8 is west again
    EXPECT_EQ(Text(&dialog, IDC_AIM_DIRECTION), "W");
    dialog.accept();
    // The dial stands at 8 here, and the full turn must come back as 0 rather than 360.
    EXPECT_EQ(dialog.m_aim, 0);
}

TEST_F(Dialogs, ArtilleryAimTurnsInFifteensAndShowsTheElevationAroundLevel)
{
    CArtilleryAimDlg dialog;
    dialog.m_aim = 350;
    dialog.m_inclination = 60;
    dialog.m_ammunitionType = 2;
    dialog.OnInitDialog();
    // 350 / 15 gives position 23, which reads back as 345 below. Its name is that of position 0,
    // because 23 of 24 is nearest to west.
    EXPECT_EQ(dialog.Dial()->GetPosition(), 23);
    EXPECT_EQ(Text(&dialog, IDC_AIM_DIRECTION), QString::fromStdString(DialDirectionName(0, 24)));
    // The text is the inclination less 50: 60 shows as 10, the two ends 0 and 100 as -50 and 50,
    // and the 80 read back at the end as 30. One page is therefore 20.
    EXPECT_EQ(Text(&dialog, IDC_AIM_ELEVATION_TEXT), "10");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(GetControl(&dialog, IDC_FIRST_CHOICE + 2))->isChecked());

    Key(dialog.Elevation(), Qt::Key_End);
    EXPECT_EQ(Text(&dialog, IDC_AIM_ELEVATION_TEXT), "-50");
    Key(dialog.Elevation(), Qt::Key_Home);
    EXPECT_EQ(Text(&dialog, IDC_AIM_ELEVATION_TEXT), "50");
    Key(dialog.Elevation(), Qt::Key_PageDown);  // down the vertical track
    EXPECT_EQ(Text(&dialog, IDC_AIM_ELEVATION_TEXT), "30");
    Click(&dialog, IDC_FIRST_CHOICE + 1);
    dialog.accept();
    EXPECT_EQ(dialog.m_aim, 345);
    EXPECT_EQ(dialog.m_inclination, 80);
    EXPECT_EQ(dialog.m_ammunitionType, 1);
    // Closing with plain OK leaves the fire choice unchanged; only the two fire buttons set
    // another one.
    EXPECT_EQ(dialog.m_fireChoice, FIRE_UNCHANGED);
}

TEST_F(Dialogs, FireButtonsCloseAsOkWithTheirChoice)
{
    struct Case
    {
        int button;
        std::uint8_t choice;
    } cases[] = {{IDC_OPEN_FIRE, FIRE_OPEN}, {IDC_CEASE_FIRE, FIRE_CEASE}};
    for (const Case& k : cases) {
        CArtilleryAimDlg dialog;
        dialog.m_aim = 90;
        dialog.m_ammunitionType = 3;
        dialog.OnInitDialog();
        Click(&dialog, k.button);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_fireChoice, k.choice);
        EXPECT_EQ(dialog.m_ammunitionType, 3);  // the radio was left alone
        EXPECT_EQ(dialog.m_aim, 90);
        // Not set above, so this is the starting value, which the elevation shows as level.
        EXPECT_EQ(dialog.m_inclination, 50);
    }
}

TEST_F(Dialogs, OrderDialogsStartAtTheGivenOrderAndReturnTheChosenOne)
{
    CEngagementDlg engage;
    engage.m_order = 2;
    engage.OnInitDialog();
    // The radio for order n has the id 701 + n: order 2 is 703, and clicking 704 gives 3.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(GetControl(&engage, 703))->isChecked());
    Click(&engage, 704);
    engage.accept();
    EXPECT_EQ(engage.m_order, 3);

    CDisengagementDlg disengage;
    disengage.m_order = 1;
    disengage.OnInitDialog();
    // There are only three ways to disengage, 701 to 703, so the fourth radio must not exist.
    EXPECT_EQ(GetControl(&disengage, 704), nullptr);
    Click(&disengage, 701);
    disengage.reject();
    EXPECT_EQ(disengage.m_order, 1);  // Cancel reads nothing back
}

// The order windows are wide enough for their captions in a title bar.
TEST_F(Dialogs, OrderWindowsHaveRoomForTheirWholeCaption)
{
    CEngagementDlg engage;
    CDisengagementDlg disengage;
    for (QDialog* dialog : {static_cast<QDialog*>(&engage), static_cast<QDialog*>(&disengage)}) {
        // The dialogs are never shown, so their layout has to be applied here before the width
        // means anything.
        dialog->adjustSize();
        const QFontMetrics metrics(dialog->font());
        EXPECT_GE(dialog->width(), metrics.horizontalAdvance(dialog->windowTitle()) + 110)
            << dialog->windowTitle().toStdString();
    }
}

// --- the orders given to the selected brigades ---------------------------------------------

struct Orders : Dialogs
{
    void SetUp() override
    {
        // The base has to run first, as it prepares the application the dialogs need.
        Dialogs::SetUp();
        BuildTestGame(doc);
    }
    CUnit* Brigade(int i) { return doc.GetBrigades().GetAt(static_cast<std::size_t>(i)); }
    // Gives null for a brigade that is not a battery, so it is used here only with 9 and 19.
    CArtBrigade* Battery(int i) { return dynamic_cast<CArtBrigade*>(Brigade(i)); }
    // Brigades on the field, selected; orders go to brigades on the field only.
    void Select(std::initializer_list<int> brigades)
    {
        for (int i : brigades) {
            if (!Brigade(i)->IsOnBoard()) {
                // The spacing gives each brigade its own place: 4 stands at x = 140 and 19 at x =
                // 290. Brigades already on the field keep theirs.
                const Point at{100 + 10 * i, 120};
                Brigade(i)->SetPositions(at, at);
                Brigade(i)->SetOnBoard(1);
            }
            // The order of adding matters, because the first unit decides the aim dialog. A failed
            // assertion here ends only this helper, not the test that called it.
            ASSERT_TRUE(selection.Add(Brigade(i)));
        }
    }

    CBrellhavenDoc doc;
    // Declared after doc so that it is destroyed first, before the brigades it was given.
    CSelection selection;
};

TEST_F(Orders, ABatteryFirstOpensTheArtilleryAimAndTheGunsAloneTakeAmmunitionAndFire)
{
    Select({9, 0, 19});
    Brigade(9)->SetAim(180, 40);
    Battery(9)->SetAmmunitionType(2);
    Brigade(0)->SetEngagementOrder(3);
    Battery(19)->SetEngagementOrder(0);
    Battery(19)->SetAmmunitionType(0);

    // Records that the dialog really opened, since the checks inside the callback would otherwise
    // be skipped unnoticed. The dialog is gone by the time the pointer is tested, so it may only
    // be compared with null.
    CArtilleryAimDlg* seen = nullptr;
    WhenModal<CArtilleryAimDlg>([&](CArtilleryAimDlg& dialog) {
        seen = &dialog;
        // 180 / 15 is position 12. One key press makes it 13, which is the 195 expected of all
        // three brigades.
        EXPECT_EQ(dialog.Dial()->GetPosition(), 12);
        EXPECT_EQ(dialog.Elevation()->GetPosition(), 40);
        Key(dialog.Dial(), Qt::Key_Right);
        Click(&dialog, IDC_OPEN_FIRE);
    });
    EXPECT_TRUE(OrderAim(&doc, selection, nullptr));
    ASSERT_NE(seen, nullptr);
    for (int i : {9, 0, 19}) {
        EXPECT_EQ(Brigade(i)->GetAim(), 195) << i;
        EXPECT_EQ(Brigade(i)->GetInclination(), 40) << i;
    }
    // The second battery takes the first one's ammunition, and opening fire raises its engagement
    // order from 0 to 1.
    EXPECT_EQ(Battery(19)->GetAmmunitionType(), 2);
    EXPECT_EQ(Battery(19)->GetEngagementOrder(), 1);
    EXPECT_EQ(Brigade(0)->GetEngagementOrder(), 3);  // infantry keep their orders
}

TEST_F(Orders, ABrigadeFirstOpensTheAimAndCancelChangesNothing)
{
    Select({0, 9});
    Brigade(0)->SetAim(90, 50);
    Brigade(9)->SetAim(270, 70);
    WhenModal<CAimDlg>([](CAimDlg& dialog) {
        Key(dialog.Dial(), Qt::Key_Right);
        dialog.reject();
    });
    // Cancel must return false and leave brigade 9 at 270. The second run ends at 135, one step of
    // 45 from 90, which shows that brigade 0 kept its aim as well.
    EXPECT_FALSE(OrderAim(&doc, selection, nullptr));
    EXPECT_EQ(Brigade(9)->GetAim(), 270);

    WhenModal<CAimDlg>([](CAimDlg& dialog) {
        Key(dialog.Dial(), Qt::Key_Right);
        dialog.accept();
    });
    EXPECT_TRUE(OrderAim(&doc, selection, nullptr));
    EXPECT_EQ(Brigade(0)->GetAim(), 135);
    EXPECT_EQ(Brigade(9)->GetAim(), 135);
    EXPECT_EQ(Brigade(9)->GetInclination(), 50);  // the first brigade's, passed through
}

TEST_F(Orders, EngageAndDisengageGiveEverySelectedBrigadeTheChosenOrder)
{
    Select({3, 4, 9});
    Brigade(3)->SetEngagementOrder(1);
    Brigade(3)->SetDisengagementOrder(2);
    WhenModal<CEngagementDlg>([](CEngagementDlg& dialog) {
        // The dialog opens with the first selected brigade's order: 1 checks radio 702, and its
        // disengagement order 2 checks 703 further down.
        EXPECT_TRUE(qobject_cast<QRadioButton*>(GetControl(&dialog, 702))->isChecked());
        Click(&dialog, 704);
        dialog.accept();
    });
    EXPECT_TRUE(OrderEngagement(&doc, selection, nullptr));
    WhenModal<CDisengagementDlg>([](CDisengagementDlg& dialog) {
        EXPECT_TRUE(qobject_cast<QRadioButton*>(GetControl(&dialog, 703))->isChecked());
        Click(&dialog, 701);
        dialog.accept();
    });
    EXPECT_TRUE(OrderDisengagement(&doc, selection, nullptr));
    for (int i : {3, 4, 9}) {
        EXPECT_EQ(Brigade(i)->GetEngagementOrder(), 3) << i;
        EXPECT_EQ(Brigade(i)->GetDisengagementOrder(), 0) << i;
    }
    // Brigade 5 was not selected, so the order must not reach it.
    EXPECT_NE(Brigade(5)->GetEngagementOrder(), 3);
}

TEST_F(Orders, NothingSelectedOpensNoDialog)
{
    // No callback is queued, because with an empty selection these calls must return false at once
    // without opening a window.
    EXPECT_FALSE(OrderAim(&doc, selection, nullptr));
    EXPECT_FALSE(OrderEngagement(&doc, selection, nullptr));
    EXPECT_FALSE(OrderDisengagement(&doc, selection, nullptr));
}

}  // namespace
