#include "core/game/brellhaven_doc.h"

#include "core/archive/archive.h"
#include "core/archive/archive_messages.h"
#include "core/archive/game_file.h"
#include "core/game/game_classes.h"
#include "core/game/game_validation.h"
#include "core/host/file_dialog.h"
#include "core/host/map_view.h"
#include "core/host/message_box.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/format.h"
#include "core/toolkit/string_table.h"

#include <algorithm>
#include <cctype>

#include <new>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr std::uint32_t IDS_SAVE_CHANGES = 6;
constexpr std::uint32_t IDS_RECORD_NOT_READ = 1410;
constexpr std::uint32_t IDS_SCENARIO_KEPT = 7;

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The player is told that a scenario keeps its file.
void RefuseScenario(const std::string& path)
{
    host::MessageBox().Show(StrFormat(LoadResString(IDS_SCENARIO_KEPT), FileNameOf(path)), host::MsgButtons::Ok,
                            host::MsgIcon::Exclamation);
}

GameFileResult Failure(std::string message, std::string detail)
{
    GameFileResult result;
    result.ok = false;
    result.message = std::move(message);
    result.detail = std::move(detail);
    return result;
}

GameFileResult FormatFailure(std::string detail)
{
    return Failure(LoadResString(IDS_BAD_FILE_FORMAT), std::move(detail));
}

}  // namespace

namespace {

// The record beside a game just loaded, if there is one and it belongs to that game.
std::optional<CBattleRecord> ReadRecordBeside(const std::string& gamePath, const CBrellhavenDoc& doc,
                                              std::string& problem)
{
    const std::string path = RecordPathFor(gamePath);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxRecordFileSize);
    } catch (const CFileException& e) {
        problem = path + ": " + e.what();
        return std::nullopt;
    }
    if (bytes.size() > kMaxRecordFileSize) {
        problem = path + ": the file is larger than any battle record";
        return std::nullopt;
    }
    CBattleRecord::ReadResult read =
        CBattleRecord::Read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!read.record) {
        problem = path + ": " + read.error;
        return std::nullopt;
    }
    // A record left beside a game that was saved again without it tells another battle.
    if (read.record->GetStateTime() != doc.GetClock().GetTime() ||
        read.record->Brigades().size() != doc.GetBrigades().GetSize() ||
        read.record->Zones().size() != doc.GetBoard().GetZoneCount()) {
        problem = path + ": the record belongs to another game or another moment of it";
        return std::nullopt;
    }
    return std::move(read.record);
}

}  // namespace

BRV_IMPLEMENT_DYNAMIC(CBrellhavenDoc, CBattle, 3)

CBrellhavenDoc::CBrellhavenDoc() = default;

CBrellhavenDoc::~CBrellhavenDoc() = default;


GameFileResult CBrellhavenDoc::LoadGame(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxFileSize);
    } catch (const CFileException& e) {
        // The game in hand stays: nothing of it has been touched yet.
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::load, IDS_FAILED_TO_OPEN_DOC), e.what());
    }
    if (bytes.size() > kMaxFileSize) {
        DeleteContents();
        GameFileResult result = FormatFailure("the file is larger than any game file");
        result.emptied = true;
        return result;
    }
    GameFileResult result = LoadGameBytes(bytes);
    if (result.ok)
        m_loadedBytes = std::move(bytes);
    if (result.ok) {
        std::optional<CBattleRecord> record = ReadRecordBeside(path, *this, result.recordProblem);
        if (record) {
            m_record = std::move(*record);
            m_recordRestored = true;
        }
    }
    return result;
}

GameFileResult CBrellhavenDoc::LoadGameBytes(std::span<const std::uint8_t> bytes)
{
    DeleteContents();
    m_record.Clear();
    m_recordRestored = false;
    if (bytes.empty()) {
        GameFileResult result = FormatFailure("the file is empty");
        result.emptied = true;
        return result;
    }

    // A failed load must not leave the clock or the battle manager half
    // overwritten by the file, so their fields are kept aside first.
    CArchive saved;
    m_clock.Serialize(saved);
    m_battleMgr.Serialize(saved);
    auto fail = [&](GameFileResult result) {
        result.emptied = true;
        DeleteContents();
        CArchive restore(saved.GetBytes(), GameClassRegistry());
        m_clock.Serialize(restore);
        m_battleMgr.Serialize(restore);
        return result;
    };

    try {
        CArchive ar(bytes, GameClassRegistry());
        Serialize(ar);
        if (ar.GetRemaining() != 0)
            return fail(FormatFailure(std::to_string(ar.GetRemaining()) + " bytes follow the end of the game"));
    } catch (const CArchiveException& e) {
        return fail(Failure(ArchiveFailureMessage(e, ArchiveOperation::load, IDS_FAILED_TO_OPEN_DOC), e.what()));
    } catch (const std::exception& e) {
        return fail(Failure(LoadResString(IDS_FAILED_TO_OPEN_DOC), e.what()));
    }

    std::string fault = FindGameFault(*this);
    if (!fault.empty())
        return fail(FormatFailure(fault));
    return GameFileResult{};
}

GameFileResult CBrellhavenDoc::SaveGame(const std::string& path, WithRecord withRecord)
{
    // A target that is no regular file, or a read-only one, is refused before
    // anything is written.
    std::optional<CAtomicFile> file;
    try {
        file.emplace(path);
    } catch (const CFileException& e) {
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::save, IDS_INVALID_FILENAME), e.what());
    }

    std::vector<std::uint8_t> bytes;
    try {
        bytes = StoreGame();
    } catch (const std::exception& e) {
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC), e.what());
    }

    try {
        file->Commit(bytes);
    } catch (const CFileException& e) {
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC), e.what());
    }
    GameFileResult result;
    if (withRecord == WithRecord::no)
        return result;
    // The record goes beside the game; the game is saved whatever becomes of it.
    const GameFileResult record = SaveRecord(RecordPathFor(path));
    if (!record.ok) {
        result.recordProblem = record.message + " (" + record.detail + ")";
    }
    return result;
}

GameFileResult CBrellhavenDoc::SaveRecord(const std::string& path)
{
    if (!m_record.IsStarted()) {
        m_record.Start(*this);
    }
    m_record.CaptureState(*this);
    // Through the same writer as the game: the old record stays until the new one is whole.
    try {
        WriteFileSafely(path, m_record.Store());
    } catch (const CFileException& e) {
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC), e.what());
    }
    return GameFileResult{};
}



bool CBrellhavenDoc::OnOpenDocument(const std::string& path)
{
    // What the file leaves out, as it stands before the file changes anything.
    const BattleContext before = CaptureContext();
    GameFileResult result = LoadGame(path);
    if (!result.ok) {
        // An emptied game is a new, untitled one with nothing to save.
        if (result.emptied) {
            m_pathName.clear();
            m_modified = false;
        }
        host::MessageBox().Show(result.message, host::MsgButtons::Ok, host::MsgIcon::Exclamation);
        return false;
    }
    m_pathName = path;
    m_modified = false;
    AfterLoad();
    if (!IsScenarioFile(path))
        host::FileDialog().UsedGameFile(path);
    OnGameOpened(path, before);
    if (!result.recordProblem.empty()) {
        host::MessageBox().Show(LoadResString(IDS_RECORD_NOT_READ), host::MsgButtons::Ok, host::MsgIcon::Information);
    }
    return true;
}

bool CBrellhavenDoc::OnSaveDocument(const std::string& path)
{
    if (IsScenarioFile(path)) {
        RefuseScenario(path);
        return false;
    }
    GameFileResult result = SaveGame(path);
    if (!result.ok) {
        host::MessageBox().Show(result.message, host::MsgButtons::Ok, host::MsgIcon::Exclamation);
        return false;
    }
    m_pathName = path;
    m_modified = false;
    host::FileDialog().UsedGameFile(path);
    // The battle's log goes beside it; the game itself is saved whatever becomes of that.
    const GameFileResult replay = SaveReplay(path);
    if (!replay.ok) {
        host::MessageBox().Show("The game was saved, but its replay could not be written: " + replay.message,
                                host::MsgButtons::Ok, host::MsgIcon::Exclamation);
    }
    return true;
}

bool CBrellhavenDoc::IsScenarioFile(const std::string& path)
{
    std::string name = FileNameOf(path);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "july1.brv" || name == "july2.brv" || name == "july3.brv";
}

bool CBrellhavenDoc::SaveAs()
{
    // A game that came from a scenario, or from no file, is offered no name: the
    // dialog starts in the player's own folder.
    std::string proposal = m_pathName == kNoFile || IsScenarioFile(m_pathName) ? std::string() : m_pathName;
    for (;;) {
        const std::string path = host::FileDialog().AskSavePath(proposal);
        if (path.empty())
            return false;
        if (!IsScenarioFile(path))
            return OnSaveDocument(path);
        RefuseScenario(path);
        proposal.clear();
    }
}

bool CBrellhavenDoc::SaveModified()
{
    if (!m_modified)
        return true;
    switch (host::MessageBox().Show(LoadResString(IDS_SAVE_CHANGES), host::MsgButtons::YesNoCancel,
                                    host::MsgIcon::Question)) {
    case host::MsgAnswer::Cancel: return false;
    case host::MsgAnswer::No: return true;
    default: break;
    }
    // Always asks for a name, even when the game came from a file.
    return SaveAs();
}
