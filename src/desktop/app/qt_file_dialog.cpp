#include "desktop/app/qt_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kFilter = QStringLiteral("BH Files (*.brv)");

}  // namespace

std::string CQtFileDialog::WithGameExtension(const std::string& path)
{
    if (path.empty())
        return path;
    const QFileInfo info(QString::fromStdString(path));
    return info.suffix().isEmpty() ? path + ".brv" : path;
}

std::string CQtFileDialog::AskSavePath(const std::string& currentPath)
{
    const QString chosen = QFileDialog::getSaveFileName(m_owner, QStringLiteral("Save As"),
                                                        QString::fromStdString(currentPath), kFilter);
    return WithGameExtension(chosen.toStdString());
}

std::string CQtFileDialog::AskReplayPath()
{
    return QFileDialog::getOpenFileName(m_owner, QStringLiteral("Watch Replay"), QString(),
                                        QStringLiteral("Replays (*.brvreplay)"))
        .toStdString();
}

std::string CQtFileDialog::AskOpenPath()
{
    return QFileDialog::getOpenFileName(m_owner, QStringLiteral("Open"), QString(), kFilter).toStdString();
}
