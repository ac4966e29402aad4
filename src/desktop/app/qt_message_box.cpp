/*
 * Shows the game's notices and questions as modal Qt boxes. Show translates buttons and icon
 * through the two helpers, blocks until the box closes, and translates the result back into the
 * game's own answer type.
 */
#include "desktop/app/qt_message_box.h"

#include "core/toolkit/app_info.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// A value outside the cases gets a lone OK button, so the box can still be answered.
QMessageBox::StandardButtons ButtonsOf(host::MsgButtons buttons)
{
    switch (buttons) {
    case host::MsgButtons::Ok:
        return QMessageBox::Ok;
    case host::MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case host::MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case host::MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(host::MsgIcon icon)
{
    switch (icon) {
    case host::MsgIcon::None:
        return QMessageBox::NoIcon;
    case host::MsgIcon::Information:
        return QMessageBox::Information;
    case host::MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case host::MsgIcon::Question:
        return QMessageBox::Question;
    case host::MsgIcon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

host::MsgAnswer CQtMessageBox::Show(const std::string& text, host::MsgButtons buttons, host::MsgIcon icon)
{
    QMessageBox box(IconOf(icon), QString::fromUtf8(kAppTitle), QString::fromStdString(text),
                    ButtonsOf(buttons), QApplication::activeWindow());
    // Unit names and file paths are shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    // The default button, the one Enter presses, has to be one the box has: Yes for the two
    // question forms, OK for the others.
    const bool yesFirst = buttons == host::MsgButtons::YesNo || buttons == host::MsgButtons::YesNoCancel;
    box.setDefaultButton(yesFirst ? QMessageBox::Yes : QMessageBox::Ok);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return host::MsgAnswer::Ok;
    case QMessageBox::Yes:
        return host::MsgAnswer::Yes;
    case QMessageBox::No:
        return host::MsgAnswer::No;
    case QMessageBox::Cancel:
        return host::MsgAnswer::Cancel;
    default:
        // Closed without a button: the safe way out of the question.
        if (buttons == host::MsgButtons::Ok)
            return host::MsgAnswer::Ok;
        // The answer is one the buttons offered: YesNo has no Cancel and gives No, while OkCancel
        // and YesNoCancel give Cancel.
        return buttons == host::MsgButtons::YesNo ? host::MsgAnswer::No : host::MsgAnswer::Cancel;
    }
}
