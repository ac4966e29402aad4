#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace brvtool {

// A file a command writes, held in memory until Close. A regular file, or one not there yet, is
// then written whole to a temporary file in its folder and put in place, so a failed write leaves
// the old file as it was; any other target (a device, a pipe) takes the text straight. Every write
// is checked: Open and Close say why they failed.
class COutputFile
{
public:
    explicit COutputFile(std::string path) : m_path(std::move(path)) {}
    // What was written goes in place even when the command ends early (its failure is told).
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // False, with the reason in why, when the target cannot be written at all.
    bool Open(std::string& why);
    std::ostream& Stream();
    // Puts the whole file in place (or flushes a device); false, with the reason, when any
    // write failed.
    bool Close(std::string& why);
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_straight = false;
    bool m_open = false;
    std::ostringstream m_text;
    int m_fd = -1;
};

}  // namespace brvtool
