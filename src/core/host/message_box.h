#pragma once

#include "core/host/service_slot.h"

#include <string>

// The shell's message box: the only way the core asks or tells the player something modal.
namespace host {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Exclamation, Question, Stop };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    // Shows text with the application's title; returns the button chosen.
    virtual MsgAnswer Show(const std::string& text, MsgButtons buttons, MsgIcon icon) = 0;
};

// The message box in force. Until a frontend installs one, boxes are answered
// as if the player pressed the default button (Ok, Yes).
IMessageBox& MessageBox();
// Installs box (null for the default answers); returns the one installed before, or null.
IMessageBox* SetMessageBox(IMessageBox* box);

// Installs a box for the life of a scope (tests, modal runs of brvtool).
using ScopedMessageBox = ScopedService<IMessageBox, &SetMessageBox>;

} // namespace host
