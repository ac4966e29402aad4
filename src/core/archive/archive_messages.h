#pragma once

#include <cstdint>
#include <exception>
#include <string>

// String ids of the load and save messages.
enum ArchiveStringId : std::uint32_t {
    IDS_UNNAMED_FILE = 61446,        // "an unnamed file"
    IDS_INVALID_FILENAME = 61696,    // "Invalid filename."
    IDS_FAILED_TO_OPEN_DOC = 61697,  // "Failed to open document."
    IDS_FAILED_TO_SAVE_DOC = 61698,  // "Failed to save document."
    IDS_BAD_FILE_FORMAT = 61728,     // "Unexpected file format."
    IDS_FAILED_INVALID_PATH = 61729,
    IDS_FAILED_DISK_FULL = 61730,
    IDS_FAILED_ACCESS_READ = 61731,
    IDS_FAILED_ACCESS_WRITE = 61732,
    IDS_FILE_ERROR_BASE = 61856,     // + file error cause
};

enum class ArchiveOperation { load, save };

// The one message the player sees when loading or saving failed with this
// exception. prompt is the fallback text of the operation (failed to open,
// failed to save, invalid filename).
std::string ArchiveFailureMessage(const std::exception& failure, ArchiveOperation op, std::uint32_t prompt);

// Text of a string with every "%1" replaced by the file name ("an unnamed file"
// when there is none).
std::string FormatFileMessage(std::uint32_t stringId, const std::string& fileName);
