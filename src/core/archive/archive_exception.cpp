/*
 * Builds the two exception types and their texts. An archive failure gets a fixed text for its
 * cause, while a file failure names the file and adds what is known about the reason.
 * CauseFromErrno folds system error numbers into the coarser causes from which the player's
 * message is later chosen.
 */
#include "core/archive/archive_exception.h"

#include <cerrno>
#include <cstring>

namespace {

const char* ArchiveCauseName(CArchiveException::Cause cause)
{
    switch (cause) {
    case CArchiveException::none: return "no error";
    case CArchiveException::genericException: return "archive error";
    case CArchiveException::readOnly: return "archive is read-only";
    case CArchiveException::endOfFile: return "end of file";
    case CArchiveException::writeOnly: return "archive is write-only";
    case CArchiveException::badIndex: return "bad index";
    case CArchiveException::badClass: return "bad class";
    case CArchiveException::badSchema: return "bad schema";
    }
    // Reached only by a value outside the enumerators.
    return "archive error";
}

}  // namespace

CArchiveException::CArchiveException(Cause cause)
    : std::runtime_error(ArchiveCauseName(cause)), m_cause(cause)
{
}

bool CArchiveException::IsFormatError() const
{
    // A truncated file counts as a bad format too; using an archive in the wrong direction does
    // not.
    return m_cause == badIndex || m_cause == badClass || m_cause == badSchema || m_cause == endOfFile;
}

// A given detail wins over the system's text for osError, and with neither the message ends at the
// name. The base is built first, so fileName is still whole there and is moved only afterwards.
CFileException::CFileException(Cause cause, std::string fileName, int osError, std::string detail)
    : std::runtime_error("file error on " + fileName +
                         (!detail.empty() ? ": " + detail : osError != 0 ? ": " + std::string(std::strerror(osError)) : "")),
      m_cause(cause), m_fileName(std::move(fileName)), m_osError(osError)
{
}

CFileException CFileException::NotAFile(std::string fileName, std::string detail)
{
    CFileException e(accessDenied, std::move(fileName), 0, std::move(detail));
    // The constructor leaves the refusal at none, so it is set here; the cause alone could not
    // tell the two refusals apart.
    e.m_refusal = Refusal::notAFile;
    return e;
}

CFileException CFileException::ReadOnlyFile(std::string fileName)
{
    CFileException e(accessDenied, std::move(fileName), 0, "the file is read-only");
    e.m_refusal = Refusal::readOnly;
    return e;
}

CFileException::Cause CFileException::CauseFromErrno(int osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ENOLCK:
    case EDEADLK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
    }
}
