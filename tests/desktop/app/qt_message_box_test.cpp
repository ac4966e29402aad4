/*
 * Drives real modal message boxes from inside their own event loop and checks what they showed and
 * which answer came back. A timer is armed first, then AskBox() or ErrorBox() blocks; the timer
 * fires while the box is open, copies its contents into a Seen and clicks a button, which lets the
 * blocked call return. Arming the timer after the call would leave the box waiting for a click.
 */
#include "core/toolkit/helpers.h"
#include "desktop/app/qt_message_box.h"
#include "desktop/test_app.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Seen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
};

// Holds seen by reference across retries, so it must outlive the last timer; the callers keep it
// in the scope that waits for the box.
void PressAttempt(QMessageBox::StandardButton button, Seen& seen)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(5, [button, &seen] { PressAttempt(button, seen); });
        return;
    }
    // Copied before the click, because the click ends the box. The button must be one the box
    // offers, since button() returns null for others.
    seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat()};
    box->button(button)->click();
}

// Presses button on the next message box that opens and records what it showed; until one is
// up, each attempt schedules the next.
void PressWhenShown(QMessageBox::StandardButton button, Seen& seen)
{
    QTimer::singleShot(0, [button, &seen] { PressAttempt(button, seen); });
}

TEST(QtMessageBox, ShowsTheGamesTitleAndReturnsTheButtonPressed)
{
    TestApp();
    CQtMessageBox qtBox;
    host::ScopedMessageBox installed(qtBox);

    struct Case
    {
        host::MsgButtons buttons;
        QMessageBox::StandardButton press;
        host::MsgAnswer expected;
    };
    for (Case c : {Case{host::MsgButtons::YesNo, QMessageBox::No, host::MsgAnswer::No},
                   Case{host::MsgButtons::YesNo, QMessageBox::Yes, host::MsgAnswer::Yes},
                   Case{host::MsgButtons::YesNoCancel, QMessageBox::Cancel, host::MsgAnswer::Cancel},
                   Case{host::MsgButtons::OkCancel, QMessageBox::Ok, host::MsgAnswer::Ok}}) {
        Seen seen;
        PressWhenShown(c.press, seen);
        // The angle brackets in the name test that the text is shown literally: as rich text,
        // "<1st Brigade>" could be taken for a tag and vanish. The leading space and the final
        // newline must survive too.
        EXPECT_EQ(
            AskBox(c.buttons, " \"%s is within range of the enemy.  Should we fire?\"\n", "<1st Brigade>"),
            c.expected);
        EXPECT_EQ(seen.title, "1863: Brellhaven");
        EXPECT_EQ(seen.text, " \"<1st Brigade> is within range of the enemy.  Should we fire?\"\n");
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
    }

    Seen seen;
    PressWhenShown(QMessageBox::Ok, seen);
    ErrorBox("Cannot open video file: %s", "/data/VIDEO/ART.AVI");
    EXPECT_EQ(seen.text, "Cannot open video file: /data/VIDEO/ART.AVI");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

} // namespace
