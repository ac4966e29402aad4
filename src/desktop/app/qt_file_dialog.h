#pragma once

#include "core/host/file_dialog.h"

class QWidget;

// The open and save-as dialogs for game files ("BH Files (*.brv)").
class CQtFileDialog final : public host::IFileDialog
{
public:
    explicit CQtFileDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }

    std::string AskSavePath(const std::string& currentPath) override;
    std::string AskOpenPath() override;
    // Replays: "Replays (*.brvreplay)".
    std::string AskReplayPath() override;

    // A chosen name without an extension gets ".brv".
    static std::string WithGameExtension(const std::string& path);

private:
    QWidget* m_owner;
};
