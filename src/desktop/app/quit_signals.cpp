/*
 * Turns SIGINT and SIGTERM into one callback run from the Qt event loop. The pipe is opened before
 * the handlers are set and closed after they are restored, so OnSignal has somewhere to write.
 */
#include "desktop/app/quit_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[2] = {SIGINT, SIGTERM};
// Global because a signal handler gets no object pointer; -1 means no pipe is open.
int g_pipe[2] = {-1, -1};

// Runs on whichever thread the signal lands on: only async-signal-safe calls here.
void OnSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal waiting to be read; this one adds nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

}  // namespace

CQuitSignals::CQuitSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    // A second object stops here without owning the pipe, so its destructor leaves the first one's
    // open. O_NONBLOCK keeps the handler from hanging on a full pipe and ends OnReadable's loop on
    // an empty one.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_ownsPipe = true;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CQuitSignals::OnReadable);

    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        if (::sigaction(kSignals[i], &action, &m_previous[i]) != 0) {
            // Puts SIGINT back, so that either both signals are handled or neither.
            if (i == 1)
                ::sigaction(kSignals[0], &m_previous[0], nullptr);
            return;
        }
    }
    m_handlersSet = true;
    m_installed = true;
}

CQuitSignals::~CQuitSignals()
{
    RestoreHandlers();
    delete m_notifier;
    m_notifier = nullptr;
    if (m_ownsPipe) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
}

void CQuitSignals::RestoreHandlers()
{
    if (!m_handlersSet)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    m_handlersSet = false;
}

void CQuitSignals::OnReadable()
{
    unsigned char number = 0;
    int first = 0;
    while (::read(g_pipe[0], &number, 1) == 1) {
        if (first == 0)
            first = number;
    }
    // After the first signal the flag is clear, so later bytes are drained without a second
    // callback.
    if (first == 0 || !m_handlersSet)
        return;
    RestoreHandlers();
    if (m_onSignal)
        m_onSignal(first);
}
