#include "core/archive/game_file.h"

#include "core/archive/archive_exception.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// A save through a symbolic link replaces the file it points to, not the link.
std::string ResolveTarget(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

}  // namespace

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

CAtomicFile::CAtomicFile(const std::string& path) : m_target(ResolveTarget(path))
{
    std::string name = m_target.substr(m_target.rfind('/') == std::string::npos ? 0 : m_target.rfind('/') + 1);
    m_tempPath = FolderOf(m_target) + "/." + name + ".XXXXXX";
    m_fd = ::mkstemp(m_tempPath.data());
    if (m_fd < 0)
        ThrowFileError(path, errno);
    // The new file gets the old one's permissions, or the usual ones for a new file.
    struct stat st;
    mode_t mode;
    if (::stat(m_target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
}

CAtomicFile::~CAtomicFile()
{
    Abandon();
}

void CAtomicFile::Abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

void CAtomicFile::Commit(const std::vector<std::uint8_t>& bytes)
{
    auto fail = [this](int error) {
        Abandon();
        ThrowFileError(m_target, error);
    };
    if (m_fd < 0)
        fail(EBADF);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (put == 0)
            fail(ENOSPC);
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(m_fd) != 0)
        fail(errno);
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        fail(errno);
    m_tempPath.clear();
    // Make the rename itself durable; the file is whole either way.
    int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
