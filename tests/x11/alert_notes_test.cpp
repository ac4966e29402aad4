#include "core/game/alert_watch.h"
#include "core/game/brellhaven_doc.h"
#include "desktop/app_fixture.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/view/view_input.h"
#include "x11/x_session.h"

#include <QComboBox>
#include <QTest>

using namespace x11test;

namespace {

class AlertNotes : public GameFixture
{
};

// A brigade shattered in the battle is an alert under Warnings; a double click on it with the
// real pointer selects that brigade on the map, and it alone.
TEST_F(AlertNotes, ADoubleClickOnAShatteredBrigadesAlertSelectsIt)
{
    // A Union brigade on the field loses two thirds of its men; the next steps tell of it.
    CBrigade* shattered = nullptr;
    for (std::size_t i = 0; i < 66 && !shattered; ++i)
        if (doc->GetBrigades()[i]->IsOnBoard() && doc->GetBrigades()[i]->GetInitialStrength() >= 100)
            shattered = doc->GetBrigades()[i];
    ASSERT_NE(shattered, nullptr);
    shattered->SetStrength(static_cast<std::uint16_t>(shattered->GetInitialStrength() * 3 / 10));
    CTimeMgr& clock = doc->GetClock();
    doc->OnStart();
    for (int i = 0; i < 6; ++i)
        clock.OnTimer(clock.GetTimerId());
    doc->OnStop();

    CFieldNotesList& notes = doc->GetFieldNotes();
    CFieldNotesDlg* window = app->GetFieldNotes();
    ASSERT_TRUE(ActivateAndWait(frame));
    ASSERT_TRUE(ActivateAndWait(window));
    window->Filter().setCurrentIndex(NOTE_WARNING);
    notes.SetFilter(NOTE_WARNING);
    CFieldNotesListBox& list = window->List();
    int row = -1;
    for (int i = 0; i < list.count(); ++i)
        if (list.NoteAt(i)->IsAlert() && list.NoteAt(i)->GetKind() == kAlertShattered &&
            list.NoteAt(i)->GetUnit() == shattered)
            row = i;
    ASSERT_GE(row, 0) << "no alert among " << list.count() << " warnings";
    list.scrollToItem(list.item(row));
    QApplication::processEvents();
    SaveShot("alert-note");

    // Something else selected first: the double click leaves the alert's brigade alone.
    CSelection& selection = app->GetView()->GetSelection();
    app->GetView()->SelectPiece(doc->GetBrigades()[70], true);
    ASSERT_TRUE(selection.Contains(doc->GetBrigades()[70]));
    const QPoint at = list.viewport()->mapToGlobal(list.visualItemRect(list.item(row)).center());
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                         "2", "--delay", "80", "1"}));
    EXPECT_TRUE(WaitUntil([&] { return selection.GetCount() == 1 && selection.Contains(shattered); }))
        << selection.GetCount();
    EXPECT_EQ(list.currentRow(), row);
}

}  // namespace
