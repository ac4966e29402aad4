#pragma once

#include <QKeyCombination>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

class QAction;

// What an update handler says about its command: enabled or not, checked or not.
class CCmdUI
{
public:
    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(bool on = true) { m_check = on ? 1 : 0; }
    // The status bar's prompt for now instead of the command's own (why it is disabled).
    void SetPrompt(std::string prompt) { m_prompt = std::move(prompt); }

    bool IsEnabled() const { return m_enabled; }
    // -1 while no update handler has set a check mark.
    int GetCheck() const { return m_check; }
    const std::string& GetPrompt() const { return m_prompt; }

private:
    bool m_enabled = true;
    int m_check = -1;
    std::string m_prompt;
};

// Routes every command of the command table: one action per command (shared by the
// menu bar, the tool bar and the accelerators), the handler its owner registered
// and the update handler that gives its check mark and enabled state. A command
// nobody handles is disabled.
class CCommandRouter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI&)>;

    explicit CCommandRouter(QObject* parent = nullptr);
    ~CCommandRouter() override;

    // Registers (or replaces) the handler of id and its optional update handler.
    void On(std::uint16_t id, Handler handler, UpdateHandler update = {});
    void Remove(std::uint16_t id);
    bool HasHandler(std::uint16_t id) const;

    // The action of a command of the table; null for an id the table lacks.
    QAction* Action(std::uint16_t id) const;
    const std::map<std::uint16_t, QAction*>& Actions() const { return m_actions; }

    // The state the update handler gives now.
    CCmdUI Query(std::uint16_t id) const;
    // Runs the command when it is handled and enabled; true when it ran.
    bool Execute(std::uint16_t id);
    // Brings every action's enabled state and check mark up to date.
    void UpdateAll();
    void Update(std::uint16_t id);

signals:
    // After a command has run.
    void CommandExecuted(std::uint16_t id);

private:
    // Adds key to the command's shortcuts unless it has it already.
    void AddShortcut(std::uint16_t id, QKeyCombination key);

    struct Entry
    {
        Handler handler;
        UpdateHandler update;
    };

    std::map<std::uint16_t, QAction*> m_actions;
    std::map<std::uint16_t, Entry> m_handlers;
    bool m_updating = false;
    // Commands whose prompt an update handler has replaced.
    std::set<std::uint16_t> m_prompted;
};
