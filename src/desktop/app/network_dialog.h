#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

// What the player chose in Play > Network Battle.
struct NetworkChoice
{
    bool host = true;
    // Host: the port to listen on, the side the host commands, the starting game (a scenario or
    // a saved game). Join: the host's address and port.
    std::uint16_t port = 29063;
    int side = 0;
    std::string game = "july1.brv";
    std::string address;
    // Empty for none; never stored.
    std::string password;
};

// Play > Network Battle...: Host (port, side, starting game, password) or Join (address, port,
// password). Nothing of it is written to the settings but the port and address last used.
class CNetworkDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CNetworkDialog(const NetworkChoice& start, QWidget* parent = nullptr);

    NetworkChoice Choice() const;

private:
    void BrowseGame();

    QTabWidget* m_tabs;
    QSpinBox* m_hostPort;
    QComboBox* m_side;
    QComboBox* m_game;
    QLineEdit* m_hostPassword;
    QLineEdit* m_address;
    QSpinBox* m_joinPort;
    QLineEdit* m_joinPassword;
};
