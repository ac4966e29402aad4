// Every key of the accelerator table as a keyboard sends it through the X server: the
// server's key codes and key map, modifiers and all, and the map view holding the focus
// as it does in play. Each key must run its own command, once, and nothing else.

#include "desktop/app_fixture.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_table.h"
#include "x11/x_session.h"

#include <QKeySequence>
#include <optional>
#include <set>
#include <vector>

using namespace x11test;

namespace {

struct Press
{
    // As xdotool names the keys (X key symbols).
    const char* chord;
    std::uint16_t id;
    // The entry of the table the key stands for; none for a key that types the same
    // character as one in the table (the keypad's minus and Enter).
    std::optional<QKeyCombination> entry;
};

const Press kPresses[] = {
    {"minus", ID_ZOOM_OUT, QKeyCombination(Qt::Key_Minus)},
    {"KP_Subtract", ID_ZOOM_OUT, std::nullopt},
    {"ctrl+a", ID_CMD_AIM, QKeyCombination(Qt::CTRL, Qt::Key_A)},
    {"ctrl+c", ID_EDIT_COPY, QKeyCombination(Qt::CTRL, Qt::Key_C)},
    {"ctrl+d", ID_CMD_DISENGAGE, QKeyCombination(Qt::CTRL, Qt::Key_D)},
    {"ctrl+e", ID_CMD_ENGAGE, QKeyCombination(Qt::CTRL, Qt::Key_E)},
    {"ctrl+g", ID_CMD_START, QKeyCombination(Qt::CTRL, Qt::Key_G)},
    {"ctrl+h", ID_CMD_HEALTH, QKeyCombination(Qt::CTRL, Qt::Key_H)},
    {"ctrl+n", ID_FILE_NEW, QKeyCombination(Qt::CTRL, Qt::Key_N)},
    {"ctrl+o", ID_FILE_OPEN, QKeyCombination(Qt::CTRL, Qt::Key_O)},
    {"ctrl+r", ID_CMD_STRENGTH, QKeyCombination(Qt::CTRL, Qt::Key_R)},
    {"ctrl+s", ID_CMD_STOP, QKeyCombination(Qt::CTRL, Qt::Key_S)},
    {"ctrl+t", ID_CMD_ENTRENCH, QKeyCombination(Qt::CTRL, Qt::Key_T)},
    {"ctrl+v", ID_EDIT_PASTE, QKeyCombination(Qt::CTRL, Qt::Key_V)},
    {"KP_Add", ID_ZOOM_IN, QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus)},
    {"plus", ID_ZOOM_IN, QKeyCombination(Qt::Key_Plus)},
    {"equal", ID_ZOOM_IN, QKeyCombination(Qt::Key_Equal)},
    {"alt+BackSpace", ID_EDIT_UNDO, QKeyCombination(Qt::ALT, Qt::Key_Backspace)},
    {"shift+Delete", ID_EDIT_CUT, QKeyCombination(Qt::SHIFT, Qt::Key_Delete)},
    {"Down", ID_PAN_DOWN, QKeyCombination(Qt::Key_Down)},
    {"F6", ID_NEXT_PANE, QKeyCombination(Qt::Key_F6)},
    {"shift+F6", ID_PREV_PANE, QKeyCombination(Qt::SHIFT, Qt::Key_F6)},
    {"ctrl+Insert", ID_EDIT_COPY, QKeyCombination(Qt::CTRL, Qt::Key_Insert)},
    {"shift+Insert", ID_EDIT_PASTE, QKeyCombination(Qt::SHIFT, Qt::Key_Insert)},
    {"Left", ID_PAN_LEFT, QKeyCombination(Qt::Key_Left)},
    {"Return", ID_CMD_STEP, QKeyCombination(Qt::Key_Return)},
    {"KP_Enter", ID_CMD_STEP, QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)},
    {"Right", ID_PAN_RIGHT, QKeyCombination(Qt::Key_Right)},
    {"Up", ID_PAN_UP, QKeyCombination(Qt::Key_Up)},
    {"ctrl+x", ID_EDIT_CUT, QKeyCombination(Qt::CTRL, Qt::Key_X)},
    {"ctrl+z", ID_EDIT_UNDO, QKeyCombination(Qt::CTRL, Qt::Key_Z)},
    {"ctrl+y", ID_EDIT_REDO, QKeyCombination(Qt::CTRL, Qt::Key_Y)},
};

class XAccelerators : public GameFixture
{
protected:
    // Every command the table names answers with a note of itself instead of its own
    // work, so that each key shows which command it reached (even those the game leaves
    // without a handler) and no key opens a dialog or changes the game for the next.
    void RecordCommands()
    {
        std::set<std::uint16_t> ids;
        for (const Accelerator& a : Accelerators())
            ids.insert(a.id);
        for (std::uint16_t id : ids)
            frame->Commands().On(id, [this, id] { ran.push_back(id); });
    }

    std::vector<std::uint16_t> ran;
};

}  // namespace

TEST(XAcceleratorTable, EveryEntryIsPressedBelow)
{
    for (const Accelerator& a : Accelerators()) {
        SCOPED_TRACE(QKeySequence(a.key).toString().toStdString());
        bool found = false;
        for (const Press& p : kPresses)
            found = found || (p.entry == a.key && p.id == a.id);
        EXPECT_TRUE(found);
    }
}

TEST_F(XAccelerators, EveryKeyRunsItsCommandOnce)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    QWidget* view = frame->GetView();
    view->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return view->hasFocus(); }));
    RecordCommands();

    for (const Press& p : kPresses) {
        SCOPED_TRACE(p.chord);
        ran.clear();
        ASSERT_TRUE(PressKey(p.chord));
        EXPECT_TRUE(WaitUntil([&] { return !ran.empty(); }, 2000)) << "no command ran";
        // A key that reaches two shortcuts, or the view besides, shows as a second command.
        QTest::qWait(50);
        EXPECT_EQ(ran, std::vector<std::uint16_t>{p.id});
        EXPECT_TRUE(view->hasFocus());
    }
    SaveShot("accelerators");
}
