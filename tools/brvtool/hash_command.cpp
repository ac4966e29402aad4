/*
 * Registers the hash subcommand, whose callback reads the named files one after another, gathers a
 * line of text for each and writes them together at the end. CLI11 fills the file list while
 * parsing; the callback stored in commands runs later and reads the same list.
 */
#include "brvtool/commands.h"

#include "core/archive/archive_exception.h"
#include "core/archive/game_file.h"
#include "core/game/order_log.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

namespace brvtool {

namespace {

// Plenty for a game file or a battle's events; a larger file is refused, not hashed in part.
constexpr std::size_t kMaxHashedFileSize = std::size_t{1} << 30;

}  // namespace

void AddHashCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    // Shared with the callback, because add_option binds to the vector itself and both are used
    // after this function has returned.
    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* command = app.add_subcommand(
        "hash", "Print the 64-bit FNV-1a hash of each file's bytes (as the replays use), as \"HASH  FILE\"");
    command->add_option("FILE", *files, "The files")->required();
    commands.push_back({command, [files, &out, &err] {
                            // Nothing is printed unless every file was read.
                            std::string lines;
                            for (const std::string& file : *files) {
                                std::vector<std::uint8_t> bytes;
                                try {
                                    bytes = ReadWholeFile(file, kMaxHashedFileSize);
                                } catch (const CFileException& e) {
                                    // The first unreadable file ends the command: the hashes
                                    // gathered so far are dropped and later files are not tried.
                                    err << "brvtool hash: " << e.what() << '\n';
                                    return int{kExitFailed};
                                }
                                if (bytes.size() > kMaxHashedFileSize) {
                                    err << "brvtool hash: " << file << ": larger than 1 GiB\n";
                                    return int{kExitFailed};
                                }
                                // Sixteen hex digits and the terminating zero. The hash is padded
                                // on the left, so 0x2a prints as fourteen zeros and then 2a.
                                char hex[17];
                                std::snprintf(hex, sizeof hex, "%016" PRIx64, GameHash(bytes));
                                lines += std::string(hex) + "  " + file + '\n';
                            }
                            out << lines;
                            return int{kExitOk};
                        }});
}

}  // namespace brvtool
