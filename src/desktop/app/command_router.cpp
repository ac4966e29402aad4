#include "desktop/app/command_router.h"

#include "desktop/app/command_table.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <algorithm>

namespace {

QString ActionText(const CommandInfo& command, const CommandPrompt& prompt)
{
    if (command.menuText)
        return QString::fromStdString(MenuItemText(command));
    return QString::fromStdString(prompt.tip.empty() ? prompt.prompt : prompt.tip);
}

}  // namespace

CCommandRouter::CCommandRouter(QObject* parent) : QObject(parent)
{
    for (const CommandInfo& command : CommandTable()) {
        // The blank menu item has no prompt of its own.
        const CommandPrompt prompt = command.owner == CommandOwner::None && command.menuText
                                         ? CommandPrompt{}
                                         : PromptOf(command.id);
        auto* action = new QAction(ActionText(command, prompt), this);
        action->setStatusTip(QString::fromStdString(prompt.prompt));
        const std::string& tip = prompt.tip.empty() ? prompt.prompt : prompt.tip;
        action->setToolTip(QString::fromStdString(tip));
        action->setIconText(QString::fromStdString(tip));
        action->setData(command.id);
        action->setEnabled(false);
        const std::uint16_t id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
        m_actions.emplace(id, action);
    }
    for (const Accelerator& accelerator : Accelerators())
        AddShortcut(accelerator.id, accelerator.key);
    // A key of the numeric keypad also goes in without the keypad modifier: the X
    // server's keyboard events carry it, but Qt's xcb platform looks shortcuts up
    // without it, so "keypad Enter" alone would never match there. (Qt tries a keypad
    // key without the modifier when nothing else matches, so elsewhere the plain form
    // changes nothing.) Unless the plain key belongs to another command of the table.
    for (const Accelerator& accelerator : Accelerators()) {
        if (!(accelerator.key.keyboardModifiers() & Qt::KeypadModifier))
            continue;
        const QKeyCombination plain(accelerator.key.keyboardModifiers() & ~Qt::KeypadModifier,
                                    accelerator.key.key());
        const bool taken =
            std::any_of(Accelerators().begin(), Accelerators().end(), [&](const Accelerator& other) {
                return other.key == plain && other.id != accelerator.id;
            });
        if (!taken)
            AddShortcut(accelerator.id, plain);
    }
}

void CCommandRouter::AddShortcut(std::uint16_t id, QKeyCombination key)
{
    QAction* action = m_actions.at(id);
    QList<QKeySequence> keys = action->shortcuts();
    if (!keys.contains(QKeySequence(key)))
        keys.append(QKeySequence(key));
    action->setShortcuts(keys);
}

CCommandRouter::~CCommandRouter() = default;

void CCommandRouter::On(std::uint16_t id, Handler handler, UpdateHandler update)
{
    m_handlers[id] = Entry{std::move(handler), std::move(update)};
    Update(id);
}

void CCommandRouter::Remove(std::uint16_t id)
{
    m_handlers.erase(id);
    Update(id);
}

bool CCommandRouter::HasHandler(std::uint16_t id) const
{
    return m_handlers.count(id) != 0;
}

QAction* CCommandRouter::Action(std::uint16_t id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

CCmdUI CCommandRouter::Query(std::uint16_t id) const
{
    CCmdUI ui;
    auto it = m_handlers.find(id);
    if (it == m_handlers.end()) {
        ui.Enable(false);
        return ui;
    }
    if (it->second.update)
        it->second.update(ui);
    return ui;
}

bool CCommandRouter::Execute(std::uint16_t id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end() || !Query(id).IsEnabled()) {
        Update(id);
        return false;
    }
    // The handler may replace itself (or others); run a copy.
    Handler handler = it->second.handler;
    if (handler)
        handler();
    UpdateAll();
    emit CommandExecuted(id);
    return true;
}

void CCommandRouter::Update(std::uint16_t id)
{
    QAction* action = Action(id);
    if (!action)
        return;
    const CCmdUI ui = Query(id);
    action->setEnabled(ui.IsEnabled());
    if (ui.GetCheck() >= 0) {
        action->setCheckable(true);
        action->setChecked(ui.GetCheck() == 1);
    } else if (action->isCheckable()) {
        // Qt ticks a checkable action when it is triggered; the update handler
        // alone decides, so an item without a mark stays unmarked.
        action->setChecked(false);
    }
}

void CCommandRouter::UpdateAll()
{
    if (m_updating)
        return;
    m_updating = true;
    for (const auto& [id, action] : m_actions)
        Update(id);
    m_updating = false;
}
