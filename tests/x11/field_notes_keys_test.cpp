#include "desktop/app/command_ids.h"
#include "desktop/app_fixture.h"
#include "desktop/info/field_notes_dlg.h"
#include "x11/x_session.h"

#include <QAction>
#include <QComboBox>

using namespace x11test;

namespace {

class FieldNotesKeys : public GameFixture
{
};

// The field notes window is a tool window of the main frame, whose arrow keys pan the map;
// with the window active they move in its filter and its list instead.
TEST_F(FieldNotesKeys, ArrowKeysMoveInTheWindowNotTheMap)
{
    CFieldNotesList& notes = doc->GetFieldNotes();
    for (int i = 1; i <= 6; ++i)
        notes.AddNote(std::make_unique<CFieldNote>(1 + i % 2, i, "note " + std::to_string(i), NOTE_NUMBERED,
                                                   RgbColour{}, nullptr, nullptr, 0, ""));
    int pans = 0;
    for (std::uint16_t id : {ID_PAN_UP, ID_PAN_DOWN})
        QObject::connect(frame->Commands().Action(id), &QAction::triggered, [&] { ++pans; });
    ASSERT_TRUE(ActivateAndWait(frame));
    CFieldNotesDlg* window = app->GetFieldNotes();
    ASSERT_TRUE(ActivateAndWait(window));

    window->Filter().setFocus();
    ASSERT_TRUE(WaitUntil([&] { return window->Filter().hasFocus(); }));
    ASSERT_TRUE(PressKey("Down"));
    EXPECT_TRUE(WaitUntil([&] { return notes.GetFilter() == NOTE_INFORMATION; }));
    ASSERT_TRUE(PressKey("Down"));
    EXPECT_TRUE(WaitUntil([&] { return notes.GetFilter() == NOTE_WARNING; }));
    ASSERT_EQ(window->List().count(), 3);

    window->List().setFocus();
    ASSERT_TRUE(WaitUntil([&] { return window->List().hasFocus(); }));
    ASSERT_TRUE(PressKey("End"));
    EXPECT_TRUE(WaitUntil([&] { return window->List().currentRow() == 2; })) << window->List().currentRow();
    ASSERT_TRUE(PressKey("Up"));
    EXPECT_TRUE(WaitUntil([&] { return window->List().currentRow() == 1; })) << window->List().currentRow();
    EXPECT_EQ(pans, 0);

    // The map keeps its keys.
    ASSERT_TRUE(ActivateAndWait(frame));
    ASSERT_TRUE(PressKey("Up"));
    EXPECT_TRUE(WaitUntil([&] { return pans == 1; }));
}

}  // namespace
