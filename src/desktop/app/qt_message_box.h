#pragma once

#include "core/host/message_box.h"

// The game's message boxes as QMessageBox, titled "1863: Brellhaven", over the active window.
class CQtMessageBox final : public host::IMessageBox
{
public:
    host::MsgAnswer Show(const std::string& text, host::MsgButtons buttons, host::MsgIcon icon) override;
};
