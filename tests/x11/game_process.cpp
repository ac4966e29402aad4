/*
 * Runs the game as a child process with its own home folder and settings, and observes it from
 * outside through the X server. Start forks and keeps the child's id in m_pid, which the window
 * lookups, the signals and the wait for the end all go by; it is positive only while there is a
 * child not yet reaped. Windows opens a fresh X connection on each call, walks the whole window
 * tree and keeps the mapped windows that carry that id, and the two WaitForWindow methods poll it.
 * A child still unreaped when the object goes is killed by the destructor.
 */
#include "x11/game_process.h"

#include "x11/x_session.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace x11test {
namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&free)>;

// A connection apart from Qt's, closed again by its destructor. Ok must be asked first: after a
// failed connect m_c is null and the other methods would use it.
class Connection
{
public:
    Connection() : m_c(xcb_connect(XSession::Get().Display().c_str(), nullptr))
    {
        // xcb_connect reports failure through the error state, not a null pointer, and the failed
        // connection must still be disconnected to free it.
        if (xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            m_c = nullptr;
        }
    }
    ~Connection()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }
    bool Ok() const { return m_c != nullptr; }

    xcb_atom_t Atom(const char* name) const
    {
        auto cookie = xcb_intern_atom(m_c, 0, static_cast<uint16_t>(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(m_c, cookie, nullptr),
                                                                        &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    std::string AtomName(xcb_atom_t atom) const
    {
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&free)> reply(
            xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, atom), nullptr), &free);
        if (!reply)
            return {};
        return std::string(xcb_get_atom_name_name(reply.get()),
                           static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    }
    // The length 4096 counts 32-bit units, so at most 16 KB come back. As any type is accepted,
    // callers check the format: a property that is not set gives a reply of format 0, a window
    // already gone gives a null one.
    Reply Property(xcb_window_t window, const char* name) const
    {
        return Reply(xcb_get_property_reply(
                         m_c, xcb_get_property(m_c, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr),
                     &free);
    }
    std::vector<uint32_t> Values(xcb_window_t window, const char* name) const
    {
        std::vector<uint32_t> values;
        Reply reply = Property(window, name);
        if (!reply || reply->format != 32)
            return values;
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The reply's length is in bytes: 8 bytes make two values.
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        return values;
    }
    std::string Text(xcb_window_t window, const char* name) const
    {
        Reply reply = Property(window, name);
        if (!reply || reply->format != 8)
            return {};
        // The bytes have no closing zero, so the length decides where the text ends.
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
    bool IsMapped(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr), &free);
        // Viewable means that every ancestor is mapped too, so a window inside an unmapped frame
        // does not count.
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root; }
    // Every window below window, depth first (a window manager puts its frames between the
    // root and the clients).
    void Descendants(xcb_window_t window, std::vector<xcb_window_t>& out) const
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr), &free);
        // A window may close while the tree is being walked; its branch is then left out.
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            out.push_back(children[i]);
            Descendants(children[i], out);
        }
    }

private:
    xcb_connection_t* m_c;
};

}  // namespace

QString XdotoolOutput(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForFinished(10'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

CGameProcess::CGameProcess() = default;

CGameProcess::~CGameProcess()
{
    // The test for a positive id matters: kill with -1 would signal every process the user may
    // signal. The waitpid after it leaves no zombie behind.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string CGameProcess::SettingsPath() const
{
    return m_home / ".config/Tessaly Office/1863: Brellhaven.ini";
}

bool CGameProcess::Start(const std::string& workingFolder, bool firstStart)
{
    // Settings already in place are kept, so a second start in the same home sees what the first
    // one wrote.
    if (!firstStart) {
        const std::filesystem::path settings = SettingsPath();
        std::error_code ec;
        std::filesystem::create_directories(settings.parent_path(), ec);
        if (!std::filesystem::exists(settings)) {
            std::ofstream out(settings);
            out << "[Options]\nPlayType=0\n";
            if (!out)
                return false;
        }
    }
    const std::string program = std::string(BRV_BIN_DIR) + "/brellhaven";
    const std::string folder = workingFolder.empty() ? m_home.Path().string() : workingFolder;
    const std::string runtime = m_home / "run";
    ::mkdir(runtime.c_str(), 0700);

    // Everything the child needs is made before the fork.
    std::vector<std::string> env;
    const std::vector<std::string> own = {"HOME=" + m_home.Path().string(),
                                          "XDG_CONFIG_HOME=" + (m_home / ".config"),
                                          "XDG_DATA_HOME=" + (m_home / ".local/share"),
                                          "XDG_RUNTIME_DIR=" + runtime,
                                          "DISPLAY=" + XSession::Get().Display(),
                                          "QT_QPA_PLATFORM=xcb",
                                          "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The key keeps its equals sign so that only whole names match: an inherited "XDG=1" is
        // not taken for the start of "XDG_CONFIG_HOME=". An entry without the sign gives an empty
        // key, which matches everything, and is dropped.
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& o : own)
            replaced = replaced || o.compare(0, key.size(), key) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), own.begin(), own.end());
    // These pointers lead into the strings of env, which must not change from here until execve.
    // The closing null ends the list.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    // Taken before the fork, for the child to compare with: the death signal covers only a parent
    // that dies after prctl, and one gone earlier shows as a different getppid.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0)
        return false;
    if (m_pid == 0) {
        // The game goes with a test that dies.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent || chdir(folder.c_str()) != 0)
            _exit(127);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            if (!getenv("BRV_X11_VERBOSE")) {
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
            }
        }
        execve(program.c_str(), argv, envp.data());
        // Reached only if execve fails. Start has then already returned true in the parent, so the
        // failure shows as exit status 127. _exit skips the exit handlers and buffered output
        // copied from the test.
        _exit(127);
    }
    return true;
}

std::vector<XWindowFacts> CGameProcess::Windows() const
{
    std::vector<XWindowFacts> windows;
    Connection x;
    if (!x.Ok() || m_pid <= 0)
        return windows;
    std::vector<xcb_window_t> all;
    x.Descendants(x.Root(), all);
    for (xcb_window_t w : all) {
        const std::vector<uint32_t> pid = x.Values(w, "_NET_WM_PID");
        if (pid.empty() || static_cast<pid_t>(pid[0]) != m_pid || !x.IsMapped(w))
            continue;
        XWindowFacts facts;
        facts.id = w;
        facts.name = x.Text(w, "_NET_WM_NAME");
        if (facts.name.empty())
            facts.name = x.Text(w, "WM_NAME");
        const std::vector<uint32_t> types = x.Values(w, "_NET_WM_WINDOW_TYPE");
        if (!types.empty()) {
            // The first type listed is the one the window prefers; "_NET_WM_WINDOW_TYPE_DIALOG" is
            // stored as "DIALOG". A window without the property keeps its type as it was.
            facts.type = x.AtomName(types[0]);
            const std::string prefix = "_NET_WM_WINDOW_TYPE_";
            if (facts.type.rfind(prefix, 0) == 0)
                facts.type = facts.type.substr(prefix.size());
        }
        const xcb_atom_t above = x.Atom("_NET_WM_STATE_ABOVE");
        for (uint32_t state : x.Values(w, "_NET_WM_STATE"))
            facts.above = facts.above || state == above;
        windows.push_back(facts);
    }
    return windows;
}

unsigned long CGameProcess::WaitForWindow(const std::string& name, int timeoutMs) const
{
    unsigned long found = 0;
    // If several windows match, the last one in the walk wins; 0 means none came in time.
    WaitUntil(
        [&] {
            for (const XWindowFacts& w : Windows())
                if (w.name == name)
                    found = w.id;
            return found != 0;
        },
        timeoutMs);
    return found;
}

unsigned long CGameProcess::WaitForWindowOfType(const std::string& type, int timeoutMs) const
{
    unsigned long found = 0;
    WaitUntil(
        [&] {
            for (const XWindowFacts& w : Windows())
                if (w.type == type)
                    found = w.id;
            return found != 0;
        },
        timeoutMs);
    return found;
}

bool CGameProcess::Focus(unsigned long window) const
{
    const QString id = QString::number(window);
    // Under a window manager the window is activated as a click would; without one the
    // server's focus is set straight.
    if (XSession::Get().HasWindowManager() && Xdotool({"windowactivate", "--sync", id}))
        return true;
    // Also tried when the window manager did not activate the window.
    return Xdotool({"windowfocus", "--sync", id});
}

bool CGameProcess::Signal(int signal) const
{
    // True means that the signal was sent, not that the game has ended; WaitForExit tells that.
    return m_pid > 0 && kill(m_pid, signal) == 0;
}

bool CGameProcess::WaitForExit(int timeoutMs, int& status, int& tookMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_pid > 0) {
        // WNOHANG returns at once with 0 while the child runs. The child is asked before the time
        // is checked, so even a timeout of 0 asks at least once.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            tookMs = static_cast<int>(clock.elapsed());
            // Once reaped, the id may be given to another process, so it is forgotten before
            // Signal or the destructor could use it.
            m_pid = -1;
            return true;
        }
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return false;
}

bool CGameProcess::IsRunning()
{
    int status = 0;
    int took = 0;
    // Finding the game ended also reaps it: its exit status is dropped here, and a later
    // WaitForExit returns false.
    return m_pid > 0 && !WaitForExit(0, status, took);
}

}  // namespace x11test
