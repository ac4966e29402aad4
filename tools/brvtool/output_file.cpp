/*
 * Gathers a command's output in memory; Open chooses how the target will be written, and Close
 * writes the text through the descriptor Open got or hands it to WriteFileSafely.
 */
#include "brvtool/output_file.h"

#include "core/archive/game_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brvtool {

COutputFile::~COutputFile()
{
    if (m_open) {
        std::string ignored;
        Close(ignored);
    }
}

bool COutputFile::Open(std::string& why)
{
    struct stat st;
    // A path that stat cannot read, a regular file and a directory all leave this false, so
    // trouble with them shows only in Close.
    m_straight = ::stat(m_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    if (m_straight) {
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0) {
            why = std::strerror(errno);
            return false;
        }
    }
    m_open = true;
    return true;
}

std::ostream& COutputFile::Stream()
{
    return m_text;
}

bool COutputFile::Close(std::string& why)
{
    if (!m_open)
        return true;
    // Cleared before writing, so the destructor does not try again after a failed Close.
    m_open = false;
    const std::string text = m_text.str();
    if (m_straight) {
        // A device or a pipe takes the whole text now; every short or failed write is told.
        std::size_t done = 0;
        int error = 0;
        while (done < text.size() && error == 0) {
            const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A write of nothing sets no errno, so it counts as EIO; otherwise the loop might
            // never end.
            if (n <= 0)
                error = n < 0 ? errno : EIO;
            else
                done += static_cast<std::size_t>(n);
        }
        // The descriptor is closed even after a failed write, whose error is the one kept.
        if (::close(m_fd) != 0 && error == 0)
            error = errno;
        m_fd = -1;
        if (error != 0) {
            why = std::strerror(error);
            return false;
        }
        return true;
    }
    try {
        WriteFileSafely(m_path, std::string_view(text));
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

}  // namespace brvtool
