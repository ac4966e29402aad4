#include "core/host/message_box.h"

namespace host {
namespace {

class DefaultAnswers final : public IMessageBox
{
public:
    MsgAnswer Show(const std::string&, MsgButtons buttons, MsgIcon) override
    {
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
};

DefaultAnswers g_defaultAnswers;
IMessageBox* g_box = &g_defaultAnswers;

} // namespace

IMessageBox& MessageBox()
{
    return *g_box;
}

IMessageBox* SetMessageBox(IMessageBox* box)
{
    IMessageBox* previous = g_box == &g_defaultAnswers ? nullptr : g_box;
    g_box = box ? box : &g_defaultAnswers;
    return previous;
}

} // namespace host
