#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs act on the next modal dialog of type D once it shows; a dialog of any other kind, or
// one that act leaves open, is closed with Cancel so that a failing test cannot hang.
template <class D>
void WhenModal(std::function<void(D&)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<D*>(modal)) {
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            other->reject();
        }
    });
}
