/*
 * Keeps one application-wide opener and builds the button that calls it, handing over the scene
 * the button sits on.
 */
#include "desktop/present/report_button.h"

#include <QPushButton>

namespace {

std::function<void(QWidget*)>& Opener()
{
    // Being local to the function, the holder is constructed on first use, whatever the order of
    // static initialisation.
    static std::function<void(QWidget*)> open;
    return open;
}

}  // namespace

void SetReportOpener(std::function<void(QWidget* scene)> open)
{
    Opener() = std::move(open);
}

QPushButton* AddReportButton(QWidget* scene, const QRect& where, const QFont& font)
{
    if (!Opener())
        return nullptr;
    auto* button = new QPushButton(QStringLiteral("After-Action Re&port"), scene);
    button->setObjectName(QStringLiteral("afterActionReport"));
    button->setGeometry(where);
    button->setFont(font);
    // Otherwise the Enter key could trigger this button inside a dialog.
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgb(46,30,16); background: rgb(222,204,160); border: 2px outset rgb(150,120,80); }"
        "QPushButton:pressed { border-style: inset; }"));
    QObject::connect(button, &QPushButton::clicked, scene, [scene] {
        // The opener is looked up again at each click, as it may have been replaced or cleared
        // since the button was made.
        if (Opener())
            Opener()(scene);
    });
    return button;
}
