#include "core/archive/game_file.h"

#include "core/archive/archive_exception.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kTemporaryMark = ".brvtmp-";
constexpr std::size_t kTemporarySuffix = 6;
// Tries at a named temporary file before giving up: another save may clear one that was made
// but not yet locked (see CAtomicFile's constructor).
constexpr int kNamingAttempts = 100;

[[noreturn]] void ThrowFileError(const std::string& path, int osError)
{
    throw CFileException(CFileException::CauseFromErrno(osError), path, osError);
}

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// The file a save replaces, or the reason it may not. Only a regular file (or
// no file yet) is ever replaced; a link saves into the file it points to.
std::string ResolveTarget(const std::string& path, struct stat& st, bool& exists)
{
    exists = false;
    if (path.empty() || path.back() == '/')
        throw CFileException::NotAFile(path, "no file name");
    if (::lstat(path.c_str(), &st) != 0) {
        // A new file; a missing folder shows when the temporary file is made.
        if (errno == ENOENT)
            return path;
        ThrowFileError(path, errno);
    }
    std::string target = path;
    if (S_ISLNK(st.st_mode)) {
        // A dangling link reads as not found, a loop of links as an invalid path.
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        if (!resolved)
            ThrowFileError(path, errno);
        target = resolved.get();
        if (::lstat(target.c_str(), &st) != 0)
            ThrowFileError(path, errno);
    }
    if (!S_ISREG(st.st_mode))
        throw CFileException::NotAFile(path, KindOf(st.st_mode));
    // Without any write permission a file is read-only even to the superuser.
    if ((st.st_mode & 0222) == 0 || (::access(target.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)))
        throw CFileException::ReadOnlyFile(path);
    exists = true;
    return target;
}

std::string TemporaryPrefix(const std::string& target)
{
    // Room for the mark and the suffix within the longest file name.
    std::string name = NameOf(target).substr(0, 200);
    return FolderOf(target) + "/." + name + std::string(kTemporaryMark);
}

std::string RandomSuffix()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string suffix;
    for (std::size_t i = 0; i < kTemporarySuffix; ++i)
        suffix += kChars[device() % (sizeof kChars - 1)];
    return suffix;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locks a temporary file for its writer, waiting for a cleaner that holds it for the moment.
bool LockForWriting(int fd)
{
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

}  // namespace

bool IsSaveTemporaryName(std::string_view name)
{
    const std::size_t tail = kTemporaryMark.size() + kTemporarySuffix;
    if (name.size() < 1 + tail || name.front() != '.')
        return false;
    const std::string_view end = name.substr(name.size() - tail);
    if (end.substr(0, kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (char c : end.substr(kTemporaryMark.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

void RemoveSaveLeftovers(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsSaveTemporaryName(entry->d_name))
            continue;
        // Only a regular file is opened at all (a device or a pipe is never touched).
        struct stat named;
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid())
            continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer holds its file locked from first to last: one we can lock has none. While
        // we hold the lock no writer can take it up, and the name must still be that file.
        struct stat opened;
        struct stat now;
        if (::fstat(fd, &opened) == 0 && SameFile(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxSize)
{
    // Non-blocking, so that a pipe without a writer reads as empty instead of waiting.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        ThrowFileError(path, errno);
    std::vector<std::uint8_t> bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        bytes.reserve(static_cast<std::size_t>(st.st_size) < maxSize ? static_cast<std::size_t>(st.st_size) + 1
                                                                     : maxSize + 1);
    std::uint8_t chunk[65536];
    while (bytes.size() <= maxSize) {
        std::size_t want = std::min(sizeof chunk, maxSize + 1 - bytes.size());
        ssize_t got = ::read(fd, chunk, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                break;
            int error = errno;
            ::close(fd);
            ThrowFileError(path, error);
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

CAtomicFile::CAtomicFile(const std::string& path, Temporary temporary) : m_given(path)
{
    struct stat st;
    bool exists = false;
    m_target = ResolveTarget(path, st, exists);

    // The new file gets the old one's owner and permissions, or the usual ones for a new file.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    if (temporary == Temporary::automatic) {
        m_fd = ::open(FolderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0)
            m_unnamed = true;
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            ThrowFileError(path, errno);
    }
    if (m_fd >= 0 && !LockForWriting(m_fd)) {
        const int error = errno;
        Abandon();
        ThrowFileError(path, error);
    }
    // A named file exists for a moment before its writer holds the lock; a save clearing
    // leftovers in that moment may remove it (and holds the lock meanwhile, so the writer
    // waits for it and then finds its name gone): the writer then makes another.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_tempPath = TemporaryPrefix(m_target) + std::string(kTemporarySuffix, 'X');
        m_fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
        if (m_fd < 0) {
            const int error = errno;
            m_tempPath.clear();
            ThrowFileError(path, error);
        }
        struct stat opened;
        struct stat named;
        if (!LockForWriting(m_fd) || ::fstat(m_fd, &opened) != 0) {
            const int error = errno;
            Abandon();
            ThrowFileError(path, error);
        }
        if (::lstat(m_tempPath.c_str(), &named) == 0 && SameFile(opened, named))
            break;
        ::close(m_fd);
        m_fd = -1;
        m_tempPath.clear();
        if (attempt + 1 >= kNamingAttempts)
            ThrowFileError(path, EEXIST);
    }
    // A file saved over by another user (the superuser) stays its owner's where that is
    // allowed; elsewhere it becomes ours, with the old file's permissions.
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        const int kept = ::fchown(m_fd, st.st_uid, st.st_gid);
        (void)kept;
    }
    ::fchmod(m_fd, mode);
}

CAtomicFile::~CAtomicFile()
{
    Abandon();
}

void CAtomicFile::Abandon()
{
    // The name goes while the file is still locked, so no other save finds it unheld.
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void CAtomicFile::Fail(int osError)
{
    Abandon();
    ThrowFileError(m_given, osError);
}

void CAtomicFile::Write(std::string_view text)
{
    Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void CAtomicFile::Write(std::span<const std::uint8_t> bytes)
{
    if (m_fd < 0 || m_written)
        Fail(EBADF);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (put == 0)
            Fail(ENOSPC);
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(m_fd) != 0)
        Fail(errno);
    m_written = true;
}

void CAtomicFile::Commit(std::string_view text)
{
    Write(text);
    Commit();
}

void CAtomicFile::Commit(std::span<const std::uint8_t> bytes)
{
    Write(bytes);
    Commit();
}

void CAtomicFile::Commit()
{
    if (m_fd < 0 || !m_written)
        Fail(EBADF);
    if (m_unnamed) {
        // The complete file gets a name only now, for the moment until the rename; it is
        // locked already, so no other save takes it for a leftover.
        const std::string viaProc = "/proc/self/fd/" + std::to_string(m_fd);
        for (int attempt = 0; m_tempPath.empty(); ++attempt) {
            std::string name = TemporaryPrefix(m_target) + RandomSuffix();
            int linked = ::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno == ENOENT)  // no /proc
                linked = ::linkat(m_fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
            if (linked == 0)
                m_tempPath = std::move(name);
            else if (errno != EEXIST || attempt >= kNamingAttempts)
                Fail(errno);
        }
    }
    if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        Fail(errno);
    m_tempPath.clear();
    int fd = m_fd;
    m_fd = -1;
    // Closing lets go of the lock.
    if (::close(fd) != 0)
        ThrowFileError(m_given, errno);
    // Make the rename itself durable; the file is whole either way.
    const std::string folder = FolderOf(m_target);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    RemoveSaveLeftovers(folder);
}

void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes)
{
    CAtomicFile file(path);
    file.Commit(bytes);
}

void WriteFileSafely(const std::string& path, std::string_view text)
{
    CAtomicFile file(path);
    file.Commit(text);
}
