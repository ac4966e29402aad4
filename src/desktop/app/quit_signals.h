#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

// SIGINT and SIGTERM (Ctrl+C in a terminal, kill, a desktop's logout) reach the game on its
// user-interface thread: the handler only writes the signal's number into a pipe, whose
// reading end a socket notifier watches. The first signal restores the handlers that were
// there before, so a second one ends a game that no longer answers the hard way.
// One at a time per process.
class CQuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit CQuitSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~CQuitSignals() override;
    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

    // False when the pipe or a handler could not be set up (the signals then act as before).
    bool IsInstalled() const { return m_installed; }

private:
    void OnReadable();
    void RestoreHandlers();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[2] = {};
    bool m_ownsPipe = false;
    bool m_installed = false;
    bool m_handlersSet = false;
};
