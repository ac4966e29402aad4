/*
 * Holds the installed file dialog; until one is set, AskSavePath returns an empty path, which
 * callers read as a cancelled dialog.
 */
#include "core/host/file_dialog.h"

#include "core/host/service_slot.h"

namespace host {
namespace {

class CancelEverything final : public IFileDialog
{
public:
    std::string AskSavePath(const std::string&) override { return {}; }
};

constinit ServiceSlot<IFileDialog, CancelEverything> g_dialog;

}  // namespace

IFileDialog& FileDialog()
{
    return g_dialog.Get();
}

void SetFileDialog(IFileDialog* dialog)
{
    g_dialog.Set(dialog);
}

}  // namespace host
