#pragma once

#include <string>

// The shell's file dialogs.
namespace host {

class IFileDialog
{
public:
    virtual ~IFileDialog() = default;
    // Asks where to save the game (the save-as dialog), offering proposedPath (empty:
    // no file, only the player's folder); empty when cancelled.
    virtual std::string AskSavePath(const std::string& proposedPath) = 0;
    // Asks which game to open (the open dialog); empty when cancelled.
    virtual std::string AskOpenPath() { return {}; }
    // A game of the player's was saved to or opened from path: the next dialog
    // starts in its folder.
    virtual void UsedGameFile(const std::string& /*path*/) {}
};

// The file dialog in force. Until a frontend installs one, every question is
// answered as cancelled.
IFileDialog& FileDialog();
void SetFileDialog(IFileDialog* dialog);

}  // namespace host
