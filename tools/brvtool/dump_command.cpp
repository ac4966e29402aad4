/*
 * Adds the dump subcommand, which loads a game file into a fresh document and prints its content
 * as JSON. The file is first read into memory, then loaded from those bytes, and the same bytes go
 * to GameToJson along with the document. A failure in reading or loading is reported on err and
 * gives exit code 1, with nothing written to out.
 */
#include "brvtool/commands.h"

#include "brvtool/game_json.h"
#include "core/archive/archive_exception.h"
#include "core/archive/archive_messages.h"
#include "core/archive/game_file.h"
#include "core/game/brellhaven_doc.h"

#include <memory>

namespace brvtool {

void AddDumpCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    struct Options
    {
        std::string file;
        bool compact = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand("dump", "Print the whole content of a game file as JSON");
    command->add_option("FILE", options->file, "A saved game or scenario (.brv)")->required();
    command->add_flag("--compact", options->compact, "One line instead of indented JSON");
    commands.push_back({command, [options, &out, &err] {
                            std::vector<std::uint8_t> bytes;
                            try {
                                bytes = ReadWholeFile(options->file, CBrellhavenDoc::kMaxFileSize);
                            } catch (const CFileException& e) {
                                // The load has not begun at this point, so a result is built by
                                // hand to give ReportFailure the same shape as a failed load.
                                ReportFailure(err, "dump", options->file,
                                              GameFileResult{false,
                                                             ArchiveFailureMessage(e, ArchiveOperation::load,
                                                                                   IDS_FAILED_TO_OPEN_DOC),
                                                             e.what()});
                                return 1;
                            }
                            CBrellhavenDoc doc;
                            // A buffer longer than kMaxFileSize is not loaded from memory;
                            // LoadGame gets the path instead, and its result is handled the same
                            // way.
                            GameFileResult result = bytes.size() > CBrellhavenDoc::kMaxFileSize
                                                        ? doc.LoadGame(options->file)
                                                        : doc.LoadGameBytes(bytes);
                            if (!result.ok) {
                                ReportFailure(err, "dump", options->file, result);
                                return 1;
                            }
                            // An indent of -1 makes nlohmann::json print everything on one line; 1
                            // indents each level by one space.
                            out << GameToJson(doc, bytes).dump(options->compact ? -1 : 1) << '\n';
                            return 0;
                        }});
}

}  // namespace brvtool
