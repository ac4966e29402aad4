#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reading and writing whole game files. Failures throw CFileException.

// The bytes of the file, at most maxSize + 1 of them (so that a caller can tell
// a file that is too large without reading all of it).
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxSize);

// Replaces a file only when its new content is complete on disk: the bytes go
// to a temporary file in the target's folder, which is flushed and then renamed
// over the target. Until Commit succeeds the target keeps what it held.
class CAtomicFile
{
public:
    // Creates the temporary file; throws CFileException when it cannot.
    explicit CAtomicFile(const std::string& path);
    ~CAtomicFile();

    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Writes, flushes and renames; throws CFileException on any failure, and the
    // temporary file is removed.
    void Commit(const std::vector<std::uint8_t>& bytes);

    const std::string& GetTargetPath() const { return m_target; }

private:
    void Abandon();

    std::string m_target;
    std::string m_tempPath;
    int m_fd = -1;
};
