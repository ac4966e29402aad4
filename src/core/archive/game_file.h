#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing whole files. Failures throw CFileException.

// The bytes of the file, at most maxSize + 1 of them (so that a caller can tell
// a file that is too large without reading all of it).
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxSize);

// The one way the game and its tools write their files: a file is only ever
// replaced by a complete new one, and only a regular file is ever replaced.
//
// The target is resolved first: a symbolic link saves into the file it points
// to (the link stays); a dangling link, a loop of links, a folder, a device, a
// pipe or a socket is refused, and so is a read-only file, before anything is
// written. The bytes go to a temporary file in the target's folder, which is
// flushed and then renamed over the target. Where the file system allows it the
// temporary file has no name until it is complete, so a save killed while
// writing mostly leaves nothing behind; elsewhere, and for the moment between
// naming and renaming, it is a hidden file named after the target
// (IsSaveTemporaryName). The writer holds an exclusive lock (flock) on its
// temporary file from first to last, so a named one that nobody holds is the
// leftover of a save that was killed: the next save or game opened in that
// folder removes it (RemoveSaveLeftovers), whatever its age. Until Commit
// succeeds the target keeps what it held.
class CAtomicFile
{
public:
    enum class Temporary {
        automatic,  // unnamed where the file system has them, else named
        named,      // always a named temporary file
    };

    // Resolves the target and creates the temporary file; throws CFileException
    // when the target is refused or the temporary file cannot be made.
    explicit CAtomicFile(const std::string& path, Temporary temporary = Temporary::automatic);
    ~CAtomicFile();

    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Writes the whole content to the temporary file and flushes it to the disk; the
    // target is not touched yet. Throws CFileException (the temporary file is then
    // removed). Once only.
    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view text);
    // Puts the written file in the target's place (a rename); throws CFileException.
    void Commit();
    // Write and Commit.
    void Commit(std::span<const std::uint8_t> bytes);
    void Commit(std::string_view text);

    // The file that is replaced: the given path, or the file a link points to.
    const std::string& GetTargetPath() const { return m_target; }
    bool HasUnnamedTemporary() const { return m_unnamed; }
    // The temporary file's name while it has one (empty otherwise), for tests.
    const std::string& GetTemporaryPath() const { return m_tempPath; }

private:
    void Abandon();
    [[noreturn]] void Fail(int osError);

    std::string m_given;
    std::string m_target;
    std::string m_tempPath;  // empty while the temporary file has no name
    int m_fd = -1;
    bool m_unnamed = false;
    bool m_written = false;
};

// Replaces path with bytes through CAtomicFile.
void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteFileSafely(const std::string& path, std::string_view text);

// Whether a folder entry is one of CAtomicFile's named temporary files.
bool IsSaveTemporaryName(std::string_view name);

// Removes the temporary files of killed saves from a folder: regular files of ours with
// a temporary file's name that no writer holds locked. Anything else is left alone, and
// so is a folder that cannot be read.
void RemoveSaveLeftovers(const std::string& folder);
