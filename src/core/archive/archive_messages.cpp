/*
 * Chooses the text a player sees when a load or save fails. ArchiveFailureMessage sorts the
 * exception by type, and file failures go on to FileFailureMessage, which tries the most specific
 * text first. Whatever has no text of its own ends in the caller's prompt.
 */
#include "core/archive/archive_messages.h"

#include "core/archive/archive_exception.h"
#include "core/toolkit/string_table.h"

#include <new>

std::string FormatFileMessage(std::uint32_t stringId, const std::string& fileName)
{
    std::string text = LoadResString(stringId);
    const std::string name = fileName.empty() ? LoadResString(IDS_UNNAMED_FILE) : fileName;
    // The search resumes behind the inserted name, so a file name that itself contains %1 is not
    // expanded again, which would never end.
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + name.size()))
        text.replace(at, 2, name);
    return text;
}

namespace {

std::string FileFailureMessage(const CFileException& e, ArchiveOperation op, std::uint32_t prompt)
{
    // Refusals come first because both carry accessDenied and would otherwise get that cause's
    // text.
    switch (e.GetRefusal()) {
    case CFileException::Refusal::notAFile: return LoadResString(IDS_INVALID_FILENAME);
    case CFileException::Refusal::readOnly: return FormatFileMessage(IDS_FAILED_ACCESS_WRITE, e.GetFileName());
    case CFileException::Refusal::none: break;
    }
    const auto cause = e.GetCause();
    if (cause != CFileException::none) {
        // String ids follow the numbers of the causes: diskFull, 13, looks up the base plus 13. A
        // missing or empty string falls through to the switch below.
        std::uint32_t id = IDS_FILE_ERROR_BASE + static_cast<std::uint32_t>(cause);
        if (HasResString(id) && !LoadResString(id).empty())
            return FormatFileMessage(id, e.GetFileName());
    }
    switch (cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath: return FormatFileMessage(IDS_FAILED_INVALID_PATH, e.GetFileName());
    case CFileException::diskFull: return LoadResString(IDS_FAILED_DISK_FULL);
    case CFileException::accessDenied:
        return FormatFileMessage(op == ArchiveOperation::load ? IDS_FAILED_ACCESS_READ : IDS_FAILED_ACCESS_WRITE,
                                 e.GetFileName());
    default: return LoadResString(prompt);
    }
}

}  // namespace

std::string ArchiveFailureMessage(const std::exception& failure, ArchiveOperation op, std::uint32_t prompt)
{
    if (const auto* file = dynamic_cast<const CFileException*>(&failure))
        return FileFailureMessage(*file, op, prompt);
    if (const auto* archive = dynamic_cast<const CArchiveException*>(&failure)) {
        if (archive->IsFormatError())
            return LoadResString(IDS_BAD_FILE_FORMAT);
    }
    return LoadResString(prompt);
}
