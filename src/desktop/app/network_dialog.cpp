/*
 * Asks for the settings of a network battle on two tabs, one to host and one to join, and hands
 * them back as a NetworkChoice. The constructor fills both tabs from the choice it is given, and
 * Choice reads back only the tab that is open. Tab, side and game are found again by index or item
 * data, so the order in which they are added matters.
 */
#include "desktop/app/network_dialog.h"

#include "core/host/file_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QSpinBox* PortBox(QWidget* parent, std::uint16_t port, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The range has to come before the value: a new spin box ends at 99 and would cut 29063 down
    // to that. A starting port below 1024 is raised to 1024.
    box->setRange(1024, 65535);
    box->setValue(port);
    return box;
}

QLineEdit* PasswordBox(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(100);
    // Shown only while the box is empty, which is also how a choice without a password is stored.
    edit->setPlaceholderText(QStringLiteral("none"));
    return edit;
}

} // namespace

CNetworkDialog::CNetworkDialog(const NetworkChoice& start, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Network Battle"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("networkTabs"));

    auto* host = new QWidget(m_tabs);
    auto* hostForm = new QFormLayout(host);
    m_hostPort = PortBox(host, start.port, "hostPort");
    m_side = new QComboBox(host);
    m_side->setObjectName(QStringLiteral("hostSide"));
    m_side->addItems({QStringLiteral("Union"), QStringLiteral("Confederates")});
    // The index doubles as the side's number in Choice: 1 is the Confederates, and any other
    // starting value falls back to the Union.
    m_side->setCurrentIndex(start.side == 1 ? 1 : 0);
    m_game = new QComboBox(host);
    m_game->setObjectName(QStringLiteral("hostGame"));
    m_game->setEditable(false);
    // The label is for the player; the file name beside it is the item data that Choice returns.
    m_game->addItem(QStringLiteral("July 1"), QStringLiteral("july1.brv"));
    m_game->addItem(QStringLiteral("July 2"), QStringLiteral("july2.brv"));
    m_game->addItem(QStringLiteral("July 3"), QStringLiteral("july3.brv"));
    if (const int at = m_game->findData(QString::fromStdString(start.game)); at >= 0) {
        m_game->setCurrentIndex(at);
    } else {
        // A starting game that is not one of the three, such as a saved game's path, gets an entry
        // of its own so that it stays selected.
        m_game->addItem(QString::fromStdString(start.game), QString::fromStdString(start.game));
        m_game->setCurrentIndex(m_game->count() - 1);
    }
    auto* browse = new QPushButton(QStringLiteral("Saved Game..."), host);
    browse->setObjectName(QStringLiteral("hostBrowse"));
    connect(browse, &QPushButton::clicked, this, &CNetworkDialog::BrowseGame);
    auto* gameRow = new QHBoxLayout;
    gameRow->addWidget(m_game, 1);
    gameRow->addWidget(browse);
    m_hostPassword = PasswordBox(host, "hostPassword");
    hostForm->addRow(QStringLiteral("&Port:"), m_hostPort);
    hostForm->addRow(QStringLiteral("&Command the:"), m_side);
    // Made by hand because the row's field is a layout, for which the form sets no buddy; without
    // one, the label's shortcut would not reach the game box.
    auto* gameLabel = new QLabel(QStringLiteral("&Battle:"), host);
    gameLabel->setBuddy(m_game);
    hostForm->addRow(gameLabel, gameRow);
    hostForm->addRow(QStringLiteral("Pass&word:"), m_hostPassword);
    m_tabs->addTab(host, QStringLiteral("&Host"));

    auto* join = new QWidget(m_tabs);
    auto* joinForm = new QFormLayout(join);
    m_address =
        new QLineEdit(QString::fromStdString(start.address.empty() ? "localhost" : start.address), join);
    m_address->setObjectName(QStringLiteral("joinAddress"));
    m_address->setMaxLength(253);
    m_joinPort = PortBox(join, start.port, "joinPort");
    m_joinPassword = PasswordBox(join, "joinPassword");
    joinForm->addRow(QStringLiteral("&Address:"), m_address);
    joinForm->addRow(QStringLiteral("P&ort:"), m_joinPort);
    joinForm->addRow(QStringLiteral("Pa&ssword:"), m_joinPassword);
    m_tabs->addTab(join, QStringLiteral("&Join"));
    // Choice takes tab 0 for hosting, so the Host tab must be added first.
    m_tabs->setCurrentIndex(start.host ? 0 : 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Start"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

// A cancelled file dialog gives an empty path and leaves the selection as it was. A chosen path is
// appended as both label and data, then selected.
void CNetworkDialog::BrowseGame()
{
    const std::string path = host::FileDialog().AskOpenPath();
    if (path.empty())
        return;
    m_game->addItem(QString::fromStdString(path), QString::fromStdString(path));
    m_game->setCurrentIndex(m_game->count() - 1);
}

// Fields of the closed tab keep their defaults: a join comes back with side 0 and the game
// july1.brv, whatever the Host tab shows. Spaces round the address are dropped, but a password is
// taken exactly as typed.
NetworkChoice CNetworkDialog::Choice() const
{
    NetworkChoice c;
    c.host = m_tabs->currentIndex() == 0;
    if (c.host) {
        c.port = static_cast<std::uint16_t>(m_hostPort->value());
        c.side = m_side->currentIndex();
        c.game = m_game->currentData().toString().toStdString();
        c.password = m_hostPassword->text().toStdString();
    } else {
        c.port = static_cast<std::uint16_t>(m_joinPort->value());
        c.address = m_address->text().trimmed().toStdString();
        c.password = m_joinPassword->text().toStdString();
    }
    return c;
}
