/*
 * Reads a battle record, writes its report as an HTML page if asked, and prints its summary as one
 * line of JSON. Each step ends the run with code 1 and a message naming the file it failed on.
 */
#include "brvtool/output_file.h"
#include "brvtool/commands.h"
#include "brvtool/report_page.h"

#include "core/archive/archive_exception.h"
#include "core/archive/game_file.h"

#include <fstream>
#include <memory>

namespace brvtool {

namespace {

struct ReportOptions
{
    std::string record;
    std::string html;
};

int Report(const ReportOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<std::uint8_t> bytes;
    try {
        // The read is given kMaxRecordFileSize as its limit.
        bytes = ReadWholeFile(options.record, kMaxRecordFileSize);
    } catch (const CFileException& e) {
        err << "brvtool report: " << options.record << ": " << e.what() << '\n';
        return 1;
    }
    // The view borrows the bytes without copying them, so the vector must stay unchanged while the
    // record is read.
    const CBattleRecord::ReadResult read =
        CBattleRecord::Read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!read.record) {
        err << "brvtool report: " << options.record << ": " << read.error << '\n';
        return 1;
    }
    if (!options.html.empty()) {
        COutputFile file(options.html);
        std::string why;
        if (!file.Open(why)) {
            err << "brvtool report: " << options.html << ": " << why << '\n';
            return 1;
        }
        file.Stream() << ReportPage(*read.record);
        // Closing can fail as well as opening, so the page counts as written only after this.
        if (!file.Close(why)) {
            err << "brvtool report: " << options.html << ": " << why << '\n';
            return 1;
        }
    }
    // Printed last: if the page was asked for and failed, nothing goes to out.
    out << ReportSummary(*read.record).dump() << '\n';
    return 0;
}

}  // namespace

void AddReportCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    // Shared with the stored function, which runs after this one has returned.
    auto options = std::make_shared<ReportOptions>();
    CLI::App* command = app.add_subcommand(
        "report", "Summarise a battle record (.brvrec) as JSON, and as a page of HTML with --html");
    command->add_option("RECORD", options->record, "A battle record, as saved beside a game")->required();
    command->add_option("--html", options->html, "Write the after-action report as one self-contained HTML page");
    commands.push_back({command, [options, &out, &err] { return Report(*options, out, err); }});
}

}  // namespace brvtool
