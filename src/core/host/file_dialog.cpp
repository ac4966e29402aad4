#include "core/host/file_dialog.h"

namespace host {
namespace {

class CancelEverything final : public IFileDialog
{
public:
    std::string AskSavePath(const std::string&) override { return {}; }
};

CancelEverything g_cancel;
IFileDialog* g_dialog = &g_cancel;

}  // namespace

IFileDialog& FileDialog()
{
    return *g_dialog;
}

void SetFileDialog(IFileDialog* dialog)
{
    g_dialog = dialog ? dialog : &g_cancel;
}

}  // namespace host
