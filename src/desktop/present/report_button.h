#pragma once

#include <QFont>
#include <QRect>

#include <functional>

class QPushButton;
class QWidget;

// The night and victory scenes carry a button to the after-action report; the application
// says what it opens (nothing is shown while no opener is set).
void SetReportOpener(std::function<void(QWidget* scene)> open);
// The button on scene at where, or null without an opener.
QPushButton* AddReportButton(QWidget* scene, const QRect& where, const QFont& font);
