#pragma once

#include <stdexcept>
#include <string>

// Why reading or writing an archive failed. Loading a damaged file ends in one of
// these; the document turns it into the message the player sees.
class CArchiveException : public std::runtime_error
{
public:
    enum Cause {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };

    explicit CArchiveException(Cause cause);

    Cause GetCause() const { return m_cause; }
    // The causes that mean "this is not a game file we can read".
    bool IsFormatError() const;

private:
    Cause m_cause;
};

// A failure of the file itself: opening, reading, writing, flushing or renaming.
class CFileException : public std::runtime_error
{
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    // Why a save turned its target down before writing anything.
    enum class Refusal {
        none,
        notAFile,  // a folder, a device, a pipe, a socket, or no name at all
        readOnly,  // a regular file that may not be written
    };

    CFileException(Cause cause, std::string fileName, int osError = 0, std::string detail = {});

    // The cause that best describes an errno value.
    static Cause CauseFromErrno(int osError);
    // A save target that is no regular file, or a read-only one; detail says which.
    static CFileException NotAFile(std::string fileName, std::string detail);
    static CFileException ReadOnlyFile(std::string fileName);

    Cause GetCause() const { return m_cause; }
    const std::string& GetFileName() const { return m_fileName; }
    int GetOsError() const { return m_osError; }
    Refusal GetRefusal() const { return m_refusal; }

private:
    Cause m_cause;
    std::string m_fileName;
    int m_osError;
    Refusal m_refusal = Refusal::none;
};
