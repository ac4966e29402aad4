#include "desktop/app/main_frame.h"

#include "core/toolkit/app_info.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromStdString(kAppTitle));
    resize(800, 600);
}
