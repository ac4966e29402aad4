#pragma once

#include "core/host/message_box.h"

#include <deque>
#include <string>
#include <vector>

namespace host {

// A message box without a screen: records every box shown and answers from a script.
// Tests check what the player would have been told; brvtool answers questions by its options.
class CScriptedMessageBox final : public IMessageBox
{
public:
    struct Call
    {
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
    };

    // Queues the answer to the next unanswered box.
    void Answer(MsgAnswer answer) { m_script.push_back(answer); }
    // The answer given once the script is used up (initially the default button: Ok or Yes).
    void SetFallback(MsgAnswer answer)
    {
        m_fallback = answer;
        m_hasFallback = true;
    }

    MsgAnswer Show(const std::string& text, MsgButtons buttons, MsgIcon icon) override
    {
        m_calls.push_back({text, buttons, icon});
        if (!m_script.empty()) {
            MsgAnswer a = m_script.front();
            m_script.pop_front();
            return a;
        }
        if (m_hasFallback)
            return m_fallback;
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
    }

    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
    std::deque<MsgAnswer> m_script;
    MsgAnswer m_fallback = MsgAnswer::Ok;
    bool m_hasFallback = false;
};

} // namespace host
