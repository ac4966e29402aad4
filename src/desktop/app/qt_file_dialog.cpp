/*
 * Asks for game file paths in Qt's own file dialog and works out the folder it starts in.
 * AskSavePath and AskOpenPath each set up a dialog and hand it to Run, which adds the shared
 * filter and side bar and returns an empty string on cancel. Neither records the chosen folder:
 * the caller has to report the file through UsedGameFile, which stores its folder for GameFolder
 * to read.
 */
#include "desktop/app/qt_file_dialog.h"

#include "core/game/brellhaven_doc.h"
#include "core/host/settings_store.h"
#include "core/toolkit/app_info.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kFilter = QStringLiteral("BH Files (*.brv)");
constexpr const char* kFilesSection = "Files";
constexpr const char* kGameFolderKey = "GameFolder";

}  // namespace

QString CQtFileDialog::DefaultGameFolder()
{
    // The folder's name leaves out the title's colon, which other systems' files
    // and the shell's path lists do not take.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QString::fromUtf8(kAppCompany) + QStringLiteral("/1863 Brellhaven/Saved Games"));
}

// Tries the remembered folder, then the default one, then the home directory. A remembered folder
// that is gone is only passed over: the setting stays, and counts again if the folder comes back.
QString CQtFileDialog::GameFolder()
{
    if (const auto remembered = host::Settings().Read(kFilesSection, kGameFolderKey); remembered && !remembered->empty()) {
        const QString folder = QString::fromStdString(*remembered);
        if (QFileInfo(folder).isDir())
            return folder;
    }
    const QString folder = DefaultGameFolder();
    // mkpath also succeeds when the folder is already there, so this serves the first run and
    // later ones alike.
    if (QDir().mkpath(folder))
        return folder;
    return QDir::homePath();
}

void CQtFileDialog::UsedGameFile(const std::string& path)
{
    if (path.empty() || CBrellhavenDoc::IsScenarioFile(path))
        return;
    const QFileInfo file(QString::fromStdString(path));
    // Stores the folder without the file name: /games/a.brv leaves /games.
    host::Settings().Write(kFilesSection, kGameFolderKey, file.absolutePath().toStdString());
}

std::string CQtFileDialog::WithGameExtension(const std::string& path)
{
    // Empty means the dialog was cancelled and has to stay empty, or the caller would get ".brv"
    // as a path.
    if (path.empty())
        return path;
    // The suffix is what follows the last dot: "first" becomes "first.brv", while "day.2" has the
    // suffix "2" and is kept.
    const QFileInfo info(QString::fromStdString(path));
    return info.suffix().isEmpty() ? path + ".brv" : path;
}

std::string CQtFileDialog::Run(QFileDialog& dialog)
{
    // The side bar places set below show only in Qt's own dialog, not in a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(kFilter);
    QList<QUrl> places{QUrl::fromLocalFile(GameFolder()), QUrl::fromLocalFile(QDir::homePath())};
    if (!m_scenarioFolder.isEmpty())
        places.append(QUrl::fromLocalFile(m_scenarioFolder));
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst().toStdString();
}

std::string CQtFileDialog::AskSavePath(const std::string& proposedPath)
{
    QFileDialog dialog(m_owner, QStringLiteral("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("brv"));
    const QFileInfo proposed(QString::fromStdString(proposedPath));
    // A new game or one begun from a scenario gets no proposed name, so the scenario's own file is
    // not offered as the target.
    if (proposedPath.empty() || CBrellhavenDoc::IsScenarioFile(proposedPath)) {
        dialog.setDirectory(GameFolder());
    } else {
        // The game's own file, in its folder while that is still there.
        dialog.setDirectory(proposed.absoluteDir().exists() ? proposed.absolutePath() : GameFolder());
        dialog.selectFile(proposed.fileName());
    }
    return WithGameExtension(Run(dialog));
}

std::string CQtFileDialog::AskOpenPath()
{
    QFileDialog dialog(m_owner, QStringLiteral("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(GameFolder());
    return Run(dialog);
}
