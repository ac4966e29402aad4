#pragma once

#include "core/host/file_dialog.h"

#include <QString>

class QFileDialog;
class QWidget;

// The open and save-as dialogs for game files ("BH Files (*.brv)"). Both start in the
// player's game folder: the folder of the game last saved or opened (a scenario's
// folder does not count), at first "Saved Games" in the game's folder under the
// user's data location (~/.local/share/Tessaly Office/1863 Brellhaven/Saved Games),
// made when a dialog first needs it. The scenarios' folder is a place in the side bar.
class CQtFileDialog final : public host::IFileDialog
{
public:
    explicit CQtFileDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }
    void SetScenarioFolder(const QString& folder) { m_scenarioFolder = folder; }

    std::string AskSavePath(const std::string& proposedPath) override;
    std::string AskOpenPath() override;
    void UsedGameFile(const std::string& path) override;

    // The first game folder of a player.
    static QString DefaultGameFolder();
    // The folder the dialogs start in, made when missing. A remembered folder that
    // has gone since is forgotten.
    static QString GameFolder();
    // A chosen name without an extension gets ".brv".
    static std::string WithGameExtension(const std::string& path);

private:
    std::string Run(QFileDialog& dialog);

    QWidget* m_owner;
    QString m_scenarioFolder;
};
