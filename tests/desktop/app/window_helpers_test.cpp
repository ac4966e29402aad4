#include "desktop/app/window_helpers.h"
#include "desktop/test_app.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(WindowHelpers, CenterOnScreenKeepsTheWindowOnIt)
{
    TestApp();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget small;
    small.resize(200, 100);
    CenterOnScreen(&small);
    EXPECT_EQ(small.frameGeometry().topLeft() - screen.topLeft(),
              QPoint((screen.width() - 1 - small.frameGeometry().width()) / 2,
                     (screen.height() - 1 - small.frameGeometry().height()) / 2));

    QWidget huge;
    huge.resize(screen.width() * 2, screen.height() * 2);
    CenterOnScreen(&huge);
    EXPECT_EQ(huge.frameGeometry().topLeft(), screen.topLeft());
}

TEST(WindowHelpers, ResizeKeepsTheCornerAndZeroKeepsADimension)
{
    TestApp();
    QWidget parent;
    QWidget child(&parent);
    child.setGeometry(30, 40, 100, 50);
    ResizeWindowTo(&child, 0, 80);
    EXPECT_EQ(child.geometry(), QRect(30, 40, 100, 80));
    ResizeWindowTo(&child, 60, 0);
    EXPECT_EQ(child.geometry(), QRect(30, 40, 60, 80));
}

TEST(WindowHelpers, ScreenToClientRect)
{
    TestApp();
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    QRect r(origin + QPoint(10, 20), QSize(50, 60));
    ScreenToClientRect(&window, r);
    EXPECT_EQ(r, QRect(10, 20, 50, 60));
}

TEST(WindowHelpers, ControlsByIdAndNumbersInThem)
{
    TestApp();
    QWidget dialog;
    auto* frame = new QWidget(&dialog);
    auto* label = new QLabel(frame);
    auto* edit = new QLineEdit(&dialog);
    SetControlId(label, 804);
    SetControlId(edit, 501);
    EXPECT_EQ(GetControl(&dialog, 804), label);
    EXPECT_EQ(GetControl(&dialog, 501), edit);
    EXPECT_EQ(GetControl(&dialog, 999), nullptr);
    EXPECT_EQ(ControlId(frame), -1);

    SetDlgItemNumber(&dialog, 804, -12345);
    SetDlgItemNumber(&dialog, 501, 600);
    SetDlgItemNumber(&dialog, 999, 1); // no such control: nothing happens
    EXPECT_EQ(label->text(), "-12345");
    EXPECT_EQ(edit->text(), "600");
}

class Listener : public QWidget
{
public:
    int id = 0, code = 0;
    QWidget* control = nullptr;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == CControlNotifyEvent::EventType()) {
            auto* n = static_cast<CControlNotifyEvent*>(e);
            id = n->Id();
            code = n->Code();
            control = n->Control();
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(WindowHelpers, NotifyParentArrivesBeforeItReturns)
{
    TestApp();
    Listener dialog;
    auto* dial = new QWidget(&dialog);
    SetControlId(dial, 901);
    EXPECT_TRUE(NotifyParent(dial, 3));
    EXPECT_EQ(dialog.id, 901);
    EXPECT_EQ(dialog.code, 3);
    EXPECT_EQ(dialog.control, dial);

    QWidget orphan;
    EXPECT_FALSE(NotifyParent(&orphan, 1));
}

} // namespace
