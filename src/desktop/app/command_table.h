#pragma once

#include <QKeyCombination>
#include <cstdint>
#include <span>
#include <string>

// The one table of the game's commands. It drives the menu bar, the tool bar, the
// accelerators, the status-bar prompts and tool tips; the handlers and update
// handlers are registered by the command's owner (see CCommandRouter).

// Who handles a command. None: nothing in the game does, so it is always disabled.
enum class CommandOwner { None, App, Document, Frame, View };

struct CommandInfo
{
    std::uint16_t id;
    // As the menu shows it, with its mnemonic; after a tab, a note that is no key
    // (the speeds' rates). Null when the command has no menu item. The key beside
    // an item comes from the accelerators (MenuItemText).
    const char* menuText;
    CommandOwner owner;
};

std::span<const CommandInfo> CommandTable();
// The entry of id, or null.
const CommandInfo* FindCommand(std::uint16_t id);

// A command's string: the status-bar prompt, then after a line feed its tool tip.
struct CommandPrompt
{
    std::string prompt;
    std::string tip;
};
CommandPrompt PromptOf(std::uint16_t id);

// The menu bar, popup by popup; 0 in the items is a separator. A popup may end with a
// submenu of its own.
struct MenuPopup
{
    const char* title;
    std::span<const std::uint16_t> items;
    const MenuPopup* submenu = nullptr;
};
std::span<const MenuPopup> MenuBar();
// Position of the designer's popup, which the application takes out at start-up.
inline constexpr int kDesignerPopup = 10;

// The tool bar's 28 entries, 0 for a separator.
std::span<const std::uint16_t> ToolBarEntries();

struct Accelerator
{
    QKeyCombination key;
    std::uint16_t id;
};
std::span<const Accelerator> Accelerators();

// A key as the menus show it beside a command: "Ctrl+S", "[Return]", "Num +", "-".
std::string KeyLabel(QKeyCombination key);
// A command's menu item: its text, then after a tab the first of the accelerators
// that run it (of the main keyboard, where the keypad has the same key), so the menu
// names a key that really runs the command. Empty for a command without a menu item.
std::string MenuItemText(const CommandInfo& command);
