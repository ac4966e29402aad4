#pragma once

#include <string>

// The shell's file dialogs.
namespace host {

class IFileDialog
{
public:
    virtual ~IFileDialog() = default;
    // Asks where to save the game (the save-as dialog); empty when cancelled.
    virtual std::string AskSavePath(const std::string& currentPath) = 0;
    // Asks which game to open (the open dialog); empty when cancelled.
    virtual std::string AskOpenPath() { return {}; }
    // Asks which replay to watch; empty when cancelled.
    virtual std::string AskReplayPath() { return {}; }
};

// The file dialog in force. Until a frontend installs one, every question is
// answered as cancelled.
IFileDialog& FileDialog();
void SetFileDialog(IFileDialog* dialog);

}  // namespace host
