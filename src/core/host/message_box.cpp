#include "core/host/message_box.h"

#include "core/host/service_slot.h"

namespace host {
namespace {

class DefaultAnswers final : public IMessageBox
{
public:
    MsgAnswer Show(const std::string&, MsgButtons buttons, MsgIcon) override
    {
        // The answer must be a button the box offers: Ok for Ok and OkCancel, Yes for YesNo and
        // YesNoCancel.
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
};

constinit ServiceSlot<IMessageBox, DefaultAnswers> g_box;

} // namespace

IMessageBox& MessageBox()
{
    return g_box.Get();
}

IMessageBox* SetMessageBox(IMessageBox* box)
{
    return g_box.Set(box);
}

} // namespace host
