/*
 * Runs a private X server for the tests and works the program through it with real pointer and key
 * events. The session spawns Xvfb, learns its display number over a pipe and puts it in the
 * environment, so Start has to come before Qt opens its display; openbox can then be started on
 * that screen. Input is sent by running xdotool, and its effects are awaited with WaitUntil, which
 * keeps Qt's event loop turning while it polls. Focus, place and stacking are asked of the server
 * over short connections separate from Qt's, so a test can compare what Qt believes with what the
 * server holds.
 */
#include "x11/x_session.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace x11test {
namespace {

// Starts a program whose death follows ours, so a crashed test leaves no server behind.
pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The death signal set here survives the exec. If the parent died between fork and prctl the
    // signal would never come, so the child then compares its parent with the pid taken before the
    // fork and leaves.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        if (!getenv("BRV_X11_VERBOSE"))
            dup2(devnull, STDERR_FILENO);
    }
    // Descriptors inherited from the test, such as its pipes and sockets, would otherwise stay
    // open for as long as the child runs. Only keepFd passes through: Xvfb writes its display
    // number to it.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when the exec failed. _exit skips the exit handlers and the stdio buffers
    // copied from the test process, which are the parent's to run and flush.
    _exit(127);
}

// Asks with SIGTERM, polls for up to about a second (100 times 10 ms), then kills. The caller's
// pid becomes -1, so a second call does nothing.
void EndProcess(pid_t& pid)
{
    // To kill(), 0 means the whole process group and -1 every process it may signal, so neither
    // may get past this point.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// A connection of its own to the server, closed with the object. c is null when the connection
// failed, and callers test it before they use any method.
struct XcbConnection
{
    explicit XcbConnection(const std::string& display)
        : c(xcb_connect(display.c_str(), nullptr))
    {
        // xcb hands back an object even for a failed connection, and that object too has to be
        // released with xcb_disconnect.
        if (c && xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
        }
    }
    ~XcbConnection()
    {
        if (c)
            xcb_disconnect(c);
    }
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
    xcb_atom_t Atom(const char* name) const
    {
        auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(c, cookie, nullptr), &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    // The 32-bit values of a window property (windows or cardinals).
    std::vector<uint32_t> Property(xcb_window_t window, const char* name) const
    {
        // The limit of 4096 counts 32-bit units, while the length of the value below is in bytes:
        // 12 bytes make 3 values. A property that is not set comes back with format 0 and so gives
        // an empty list.
        auto cookie = xcb_get_property(c, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(c, cookie, nullptr), &free);
        std::vector<uint32_t> values;
        if (!reply || reply->format != 32)
            return values;
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        return values;
    }
    xcb_connection_t* c;
};

}  // namespace

XSession& XSession::Get()
{
    static XSession session;
    return session;
}

bool XSession::Start(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = "pipe failed";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                      "-nolisten", "tcp", "-noreset"},
                     fds[1]);
    // With the parent's copy of the write end closed, a server that dies closes the last one and
    // read returns 0 at once; otherwise the loop would sit out its 10 seconds.
    close(fds[1]);
    // The server writes its display number when it is ready for clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    // The number is read byte by byte up to the newline: "12\n" gives "12" and the display ":12".
    // Each poll lasts at most 100 ms, so the time limit is checked even when nothing arrives.
    while (clock.elapsed() < 10'000) {
        if (poll(&p, 1, 100) > 0) {
            char ch;
            const ssize_t n = read(fds[0], &ch, 1);
            if (n <= 0 || ch == '\n')
                break;
            number += ch;
        }
    }
    close(fds[0]);
    if (number.empty()) {
        m_error = "Xvfb did not start (is the xvfb package installed?)";
        EndProcess(m_server);
        return false;
    }
    m_display = ":" + number;
    // Qt reads these when its application object is made, so they must be set by then; they hold
    // it to this server even on a Wayland desktop.
    setenv("DISPLAY", m_display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    return true;
}

void XSession::Stop()
{
    // The window manager is a client of the server and uses the folder, so it ends first, then the
    // folder goes, then the server.
    EndProcess(m_windowManager);
    m_windowManagerFolder.reset();
    EndProcess(m_server);
}

bool XSession::HasWindowManager() const
{
    // A window manager that follows the EWMH standard sets this property on the root window.
    XcbConnection x(m_display);
    if (!x.c)
        return false;
    return !x.Property(x.Root(), "_NET_SUPPORTING_WM_CHECK").empty();
}

bool XSession::WantsWindowManager()
{
    const char* wm = getenv("BRV_X11_WM");
    return wm && std::string(wm) == "openbox";
}

bool XSession::StartWindowManager()
{
    if (m_windowManager > 0)
        return true;
    // openbox names itself on the root window as soon as it takes the screen, but then still
    // reads its settings and theme; a window mapped in that time can stay unmapped, its map
    // request left in openbox's queue until some other event wakes it. Its startup command
    // runs only once it is done and about to handle events, so that command is the sign.
    try {
        m_windowManagerFolder = std::make_unique<TempDir>("brv-openbox");
    } catch (const std::exception& e) {
        m_error = e.what();
        return false;
    }
    const std::string ready = *m_windowManagerFolder / "ready";
    // The path stands between single quotes in the startup command, and a quote inside it would
    // end the argument early.
    if (ready.find('\'') != std::string::npos) {
        m_error = "the temporary folder's name has a quote in it: " + ready;
        return false;
    }
    m_windowManager = Spawn({"openbox", "--sm-disable", "--startup", "touch '" + ready + "'"});
    bool ended = false;
    const bool started = WaitUntil(
        [&] {
            // The test for a pid of 0 or less comes first because waitpid(-1) would wait for any
            // child, the X server among them.
            ended = m_windowManager <= 0 || waitpid(m_windowManager, nullptr, WNOHANG) == m_windowManager;
            return ended || std::filesystem::exists(ready);
        },
        10'000);
    if (ended) {
        // The waitpid above has already reaped the process, so the pid is only forgotten; the
        // system may give that number to another process.
        m_windowManager = -1;
        m_error = "openbox ended as it started (is the openbox package installed?)";
        return false;
    }
    if (started && HasWindowManager())
        return true;
    m_error = started ? "openbox started but does not manage the screen"
                      : "openbox did not finish starting in 10 s";
    EndProcess(m_windowManager);
    return false;
}

bool Xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    // This wait does not run the event loop, so the program's windows handle the input only in
    // processEvents below. False also covers a program that could not be started.
    if (!p.waitForFinished(10'000))
        return false;
    // Let the events reach the game before the caller looks.
    QApplication::processEvents();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PressKey(const QString& chord)
{
    const bool ok = Xdotool({"key", "--clearmodifiers", chord});
    QTest::qWait(30);
    return ok;
}

bool TypeText(const QString& text)
{
    const bool ok = Xdotool({"type", "--delay", "20", text});
    QTest::qWait(30);
    return ok;
}

bool ClickAt(int x, int y, int button)
{
    // "--sync" waits until the pointer has moved, which it never does when it is
    // already there (a second click on the same spot).
    QStringList args;
    if (QCursor::pos() != QPoint(x, y))
        args << "mousemove" << "--sync" << QString::number(x) << QString::number(y);
    args << "click" << QString::number(button);
    const bool ok = Xdotool(args);
    QTest::qWait(30);
    return ok;
}

bool ActivateAndWait(QWidget* window, int timeoutMs)
{
    // Three waits in turn: exposed, active with the focus, and placed. Each has the full
    // timeoutMs, so the call can take up to three times as long.
    window->show();
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window, timeoutMs)) {
        if (getenv("BRV_X11_VERBOSE"))
            fprintf(stderr, "window %lx never exposed\n", static_cast<unsigned long>(window->winId()));
        return false;
    }
    const auto id = static_cast<unsigned long>(window->winId());
    const bool ok = WaitUntil(
        [&] {
            // The request is repeated in each round while the server's focus is elsewhere. Qt and
            // the server must both name this window, since keys sent by xdotool go where the
            // server has the focus.
            if (FocusedXWindow() != id)
                window->activateWindow();
            return QApplication::activeWindow() == window && FocusedXWindow() == id;
        },
        timeoutMs);
    if (!ok && getenv("BRV_X11_VERBOSE"))
        fprintf(stderr, "focus %lx window %lx active %p\n", FocusedXWindow(), id,
                static_cast<void*>(QApplication::activeWindow()));
    return ok && WaitUntilPlaced(window, timeoutMs);
}

bool WaitUntilPlaced(QWidget* window, int timeoutMs)
{
    const auto id = static_cast<xcb_window_t>(window->winId());
    const bool ok = WaitUntil(
        [&] {
            XcbConnection x(XSession::Get().Display());
            if (!x.c)
                return false;
            // A window's own geometry is relative to its parent, which may be a window manager's
            // frame, so its corner is translated to root coordinates; only the size is taken from
            // the geometry.
            std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> at(
                xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, id, x.Root(), 0, 0), nullptr),
                &free);
            std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
                xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, id), nullptr), &free);
            if (!at || !geometry)
                return false;
            // Qt counts in window pixels; at a scale factor the server's odd device pixel is
            // half of one, so one device pixel either way is the same place.
            const qreal ratio = window->devicePixelRatioF();
            // At a ratio of 1.5, a server corner at 100 is 67 in Qt's pixels, which scales back to
            // 101: one off, and accepted.
            const QPoint corner = window->mapToGlobal(QPoint(0, 0)) * ratio;
            const QSize size = window->size() * ratio;
            return std::abs(corner.x() - at->dst_x) <= 1 && std::abs(corner.y() - at->dst_y) <= 1 &&
                   std::abs(size.width() - geometry->width) <= 1 && std::abs(size.height() - geometry->height) <= 1;
        },
        timeoutMs);
    if (!ok && getenv("BRV_X11_VERBOSE"))
        fprintf(stderr, "window %lx: Qt's place for it is not the server's\n", static_cast<unsigned long>(id));
    return ok;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0, and one that comes true during the last wait still counts.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool SaveScreen(const QString& path)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(path);
}

void SaveShot(const QString& name)
{
    // Without the folder in the environment no picture is taken. The suffix keeps the shots of a
    // run with openbox apart: "replay-end" becomes "replay-end-openbox.png".
    const char* folder = getenv("BRV_X11_SHOTS");
    if (folder && *folder)
        SaveScreen(QString::fromLocal8Bit(folder) + "/" + name + (XSession::WantsWindowManager() ? "-openbox" : "") + ".png");
}

QRect ScreenRectOf(unsigned long window)
{
    XcbConnection x(XSession::Get().Display());
    if (!x.c || window == 0)
        return {};
    // Up to the child of the root that holds the window: the manager's frame, or the window.
    xcb_window_t top = static_cast<xcb_window_t>(window);
    for (int depth = 0; depth < 16; ++depth) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(x.c, xcb_query_tree(x.c, top), nullptr), &free);
        if (!tree)
            return {};
        // A parent of none means the window asked about is the root itself.
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, top), nullptr), &free);
    if (!geometry)
        return {};
    // X gives the position of the border's outer corner but the size without the border: a width
    // of 800 with a border of 1 covers 802 pixels.
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

unsigned long FocusedXWindow()
{
    XcbConnection x(XSession::Get().Display());
    if (!x.c)
        return 0;
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&free)> reply(
        xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr), &free);
    // 0 stands for a failed query and also for a server where no window has the focus.
    return reply ? reply->focus : 0;
}

std::vector<unsigned long> StackingOrder()
{
    XcbConnection x(XSession::Get().Display());
    std::vector<unsigned long> order;
    if (!x.c)
        return order;
    // A window manager keeps the stacking of its clients; without one the root's children are it.
    const auto managed = x.Property(x.Root(), "_NET_CLIENT_LIST_STACKING");
    // Both sources list the windows from bottom to top, so the last entry is the topmost either
    // way.
    if (!managed.empty()) {
        order.assign(managed.begin(), managed.end());
        return order;
    }
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.Root()), nullptr), &free);
    if (!tree)
        return order;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
            xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, children[i]), nullptr),
            &free);
        // The tree also holds windows that are not mapped; they have a place in the order but are
        // not on the screen.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            order.push_back(children[i]);
    }
    return order;
}

}  // namespace x11test
