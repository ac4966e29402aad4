#pragma once

#include "core/net/session.h"
#include "desktop/app/network_dialog.h"
#include "qtnet/keyed_hash.h"
#include "qtnet/tcp_transport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class CBrellhavenDoc;
class QLabel;
class QWidget;

// The desktop's network battle: the host's port while it waits, the connection, the session,
// and what the player sees of them (the status pane, the messages, the chat in the field
// notes). The battle's ticks come from the frame's timer through OnTimer; between them the
// connection is read every few milliseconds.
class CNetworkPlay : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // The battle was opened for both (the view, the windows and the commands follow it).
        std::function<void()> started;
        // The session ended (the commands follow).
        std::function<void()> ended;
        // A line for the status bar's prompt.
        std::function<void(const QString&)> status;
    };

    CNetworkPlay(CBrellhavenDoc& doc, QWidget* owner, QLabel* pane, Hooks hooks);
    ~CNetworkPlay() override;

    // Starts hosting or joining; false (the player told why) when it cannot start at all.
    bool Start(const NetworkChoice& choice);
    // The frame's timer: the next turn of the battle when both games are ready.
    void OnTimer();
    // Whether the battle in hand is a network battle (waiting for a peer included).
    bool IsActive() const;
    bool IsPlaying() const;
    // The clock's orders of the Command and Speed menus, for both games.
    void GiveClockOrder(net::NetOrderKind kind, int speed = 0);
    // A line to the other player.
    void AskForMessage();
    // Leaves the battle: the other player is told.
    void Leave();
    net::CNetSession* Session() const { return m_session.get(); }

private:
    void Poll();
    void Accept();
    void AfterPoll();
    void OnEnded();
    void ShowStatus();
    void PostChat(const std::string& who, const std::string& text);

    CBrellhavenDoc& m_doc;
    QWidget* m_owner;
    QLabel* m_pane;
    Hooks m_hooks;
    NetworkChoice m_choice;
    qtnet::CQtKeyedHash m_keyedHash;
    std::unique_ptr<qtnet::CTcpHost> m_listener;
    net::StartingGame m_game;
    std::unique_ptr<qtnet::CTcpTransport> m_transport;
    std::unique_ptr<net::CNetSession> m_session;
    QElapsedTimer m_clock;
    QElapsedTimer m_handshake;
    QTimer m_poll;
    bool m_inTurn = false;
    bool m_owedTurn = false;
    bool m_started = false;
    bool m_endTold = false;
};
