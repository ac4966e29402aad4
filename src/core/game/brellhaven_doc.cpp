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

#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr std::uint32_t IDS_SAVE_CHANGES = 6;
constexpr std::uint32_t IDS_RECORD_NOT_READ = 1410;
constexpr std::uint32_t IDS_REPLAY_NOT_READ = 1411;
constexpr std::uint32_t IDS_BESIDE_NOT_SAVED = 1412;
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

// The record beside a game just loaded, if there is one and it belongs to that game: saved with
// these very bytes, or (a record that names no game) at the game's time with its brigades and
// zones.
std::optional<CBattleRecord> ReadRecordBeside(const std::string& gamePath, const CBrellhavenDoc& doc,
                                              std::uint64_t gameHash, std::string& problem)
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
    // A save killed before it renamed the game leaves the new record beside the old game.
    if (read.record->GetGameHash() && *read.record->GetGameHash() != gameHash) {
        problem = path + ": the record was saved with another game, or another save of this one";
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

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

BRV_IMPLEMENT_DYNAMIC(CBrellhavenDoc, CBattle, 3)

CBrellhavenDoc::CBrellhavenDoc() = default;

CBrellhavenDoc::~CBrellhavenDoc() = default;

GameFileResult CBrellhavenDoc::ReadGameFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    try {
        bytes = ReadWholeFile(path, kMaxFileSize);
    } catch (const CFileException& e) {
        // The game in hand stays: nothing of it has been touched yet.
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::load, IDS_FAILED_TO_OPEN_DOC), e.what());
    }
    return GameFileResult{};
}

GameFileResult CBrellhavenDoc::LoadGame(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    GameFileResult read = ReadGameFile(path, bytes);
    if (!read.ok)
        return read;
    return LoadReadGame(path, std::move(bytes));
}

GameFileResult CBrellhavenDoc::LoadReadGame(const std::string& path, std::vector<std::uint8_t> bytes)
{
    if (bytes.size() > kMaxFileSize) {
        DeleteContents();
        GameFileResult result = FormatFailure("the file is larger than any game file");
        result.emptied = true;
        return result;
    }
    GameFileResult result = LoadGameBytes(bytes);
    if (!result.ok)
        return result;
    m_loadedBytes = std::move(bytes);
    std::optional<CBattleRecord> record =
        ReadRecordBeside(path, *this, GameHash(m_loadedBytes), result.recordProblem);
    if (record) {
        m_record = std::move(*record);
        m_recordRestored = true;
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
    return SaveFiles(path, withRecord, false);
}

GameFileResult CBrellhavenDoc::SaveFiles(const std::string& path, WithRecord withRecord, bool withReplay)
{
    // A target that is no regular file, or a read-only one, is refused before
    // anything is written.
    std::optional<CAtomicFile> game;
    try {
        game.emplace(path);
    } catch (const CFileException& e) {
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::save, IDS_INVALID_FILENAME), e.what());
    }

    std::vector<std::uint8_t> bytes;
    try {
        bytes = StoreGame();
    } catch (const std::exception& e) {
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC), e.what());
    }
    const std::uint64_t hash = GameHash(bytes);

    // Everything is written and flushed before anything is renamed, so that a full disk or
    // a failing device leaves the old files as they were; then the files beside the game go
    // in place, the game last. Each says which game it was saved with.
    GameFileResult result;
    struct Beside
    {
        std::string path;
        std::string* problem;
        std::unique_ptr<CAtomicFile> file;
    };
    std::vector<Beside> beside;
    auto prepare = [&](std::string sidePath, std::string& problem, auto&& content) {
        Beside b{std::move(sidePath), &problem, nullptr};
        try {
            b.file = std::make_unique<CAtomicFile>(b.path);
            b.file->Write(content());
        } catch (const CFileException& e) {
            problem = b.path + ": " +
                      ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC) + " (" +
                      e.what() + ")";
            b.file.reset();
        } catch (const std::exception& e) {
            problem = b.path + ": " + LoadResString(IDS_FAILED_TO_SAVE_DOC) + " (" + e.what() + ")";
            b.file.reset();
        }
        beside.push_back(std::move(b));
    };
    if (withRecord == WithRecord::yes) {
        prepare(RecordPathFor(path), result.recordProblem, [&] {
            if (!m_record.IsStarted())
                m_record.Start(*this);
            m_record.CaptureState(*this);
            m_record.SetGameHash(hash);
            return m_record.Store();
        });
    }
    if (withReplay && m_logStarted)
        prepare(ReplayPathFor(path), result.replayProblem, [&] { return ReplayBytes(hash); });

    try {
        game->Write(bytes);
    } catch (const CFileException& e) {
        // Nothing is renamed: the files beside the game are dropped with their writers.
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC), e.what());
    }
    for (Beside& b : beside) {
        if (!b.file)
            continue;
        if (m_beforeRename)
            m_beforeRename(b.path);
        try {
            b.file->Commit();
        } catch (const CFileException& e) {
            *b.problem = b.path + ": " +
                         ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC) + " (" +
                         e.what() + ")";
        }
    }
    if (m_beforeRename)
        m_beforeRename(path);
    try {
        game->Commit();
    } catch (const CFileException& e) {
        return Failure(ArchiveFailureMessage(e, ArchiveOperation::save, IDS_FAILED_TO_SAVE_DOC), e.what());
    }
    return result;
}

GameFileResult CBrellhavenDoc::SaveRecord(const std::string& path)
{
    if (!m_record.IsStarted()) {
        m_record.Start(*this);
    }
    m_record.CaptureState(*this);
    // Saved on its own, the record names no game.
    m_record.SetGameHash(std::nullopt);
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
    std::vector<std::uint8_t> bytes;
    GameFileResult result = ReadGameFile(path, bytes);
    if (result.ok) {
        // Another game: the battle takes the player's settings again.
        TakePlayerSettings();
        // What the file leaves out, as it stands before the file changes anything.
        const BattleContext before = CaptureContext();
        result = LoadReadGame(path, std::move(bytes));
        if (result.ok) {
            m_pathName = path;
            m_modified = false;
            AfterLoad();
            result.replayProblem = OnGameOpened(path, before);
        }
    }
    if (!result.ok) {
        // An emptied game is a new, untitled one with nothing to save.
        if (result.emptied) {
            m_pathName.clear();
            m_modified = false;
        }
        host::MessageBox().Show(result.message, host::MsgButtons::Ok, host::MsgIcon::Exclamation);
        return false;
    }
    // What killed saves left in the game's folder.
    RemoveSaveLeftovers(FolderOf(path));
    if (!IsScenarioFile(path))
        host::FileDialog().UsedGameFile(path);
    std::string told;
    if (!result.recordProblem.empty())
        told = LoadResString(IDS_RECORD_NOT_READ);
    if (!result.replayProblem.empty())
        told += (told.empty() ? "" : "\n\n") + LoadResString(IDS_REPLAY_NOT_READ);
    if (!told.empty())
        host::MessageBox().Show(told, host::MsgButtons::Ok, host::MsgIcon::Information);
    return true;
}

bool CBrellhavenDoc::OnSaveDocument(const std::string& path)
{
    if (IsScenarioFile(path)) {
        RefuseScenario(path);
        return false;
    }
    GameFileResult result = SaveFiles(path, WithRecord::yes, true);
    if (!result.ok) {
        host::MessageBox().Show(result.message, host::MsgButtons::Ok, host::MsgIcon::Exclamation);
        return false;
    }
    m_pathName = path;
    m_modified = false;
    host::FileDialog().UsedGameFile(path);
    // The game is saved whatever became of the files beside it; the player is told of each.
    for (const std::string* problem : {&result.recordProblem, &result.replayProblem}) {
        if (!problem->empty())
            host::MessageBox().Show(StrFormat(LoadResString(IDS_BESIDE_NOT_SAVED), *problem),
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
