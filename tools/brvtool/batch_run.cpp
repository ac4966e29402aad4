/*
 * Plays one battle for each seed of a range in several worker processes and reports every outcome
 * and a summary. RunBatch forks the workers, which draw battle numbers from a counter in shared
 * memory and send each outcome as a JSON line through a pipe of their own. The parent polls the
 * pipes and files the lines by battle number, so the output is in seed order whichever worker
 * finishes first. Only when all workers have ended and every battle has an outcome are the lines
 * printed and handed to SummariseBattles; after a failure there is a message and no outcomes.
 * ReadSeedRange fills in the seeds beforehand.
 */
#include "brvtool/batch_run.h"

#include "core/toolkit/calendar.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace brvtool {

namespace {

using Json = nlohmann::ordered_json;

// More battles than anyone waits for; the outcome lines are kept until the end.
constexpr std::uint64_t kMostBattles = 100000;

std::string TimeStamp(std::int32_t t)
{
    const CBattleTime time(t);
    return ShortDateText(time) + " " + TimeText(time);
}

// The processor time of the workers that have ended so far.
double WorkersCpuSeconds()
{
    // The system counts a child here only once it has been waited for, and adds up all children
    // since the process began. RunBatch therefore takes a reading before the first fork and
    // another after the last waitpid, and uses the difference.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Blank lines are passed over, so "a\nb\n\n" gives "b"; text without a filled line gives an empty
// string.
std::string LastLine(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

// The value at each percentile of the sorted values, nearest rank.
template <class T>
T AtPercentile(const std::vector<T>& sorted, int percent)
{
    // The values must be sorted and there must be at least one; both callers deal with an empty
    // list before they come here.
    const std::size_t n = sorted.size();
    // Of 7 values the 25th percentile is 1.75, rounded up to rank 2, the second smallest. The
    // result is always one of the values and never a mean of two, so it also works for times.
    const std::size_t rank =
        static_cast<std::size_t>(std::ceil(static_cast<double>(percent) * static_cast<double>(n) / 100.0));
    return sorted[std::clamp<std::size_t>(rank, 1, n) - 1];
}

constexpr int kPercentiles[] = {10, 25, 50, 75, 90};

// Takes a copy, which it can sort without disturbing the caller's list. For 4, 8, 15, 16, 23 the
// percentiles 10, 25, 50, 75 and 90 are those five values in turn.
Json Spread(std::vector<int> values)
{
    if (values.empty()) {
        // No battles gives null rather than zeros, which would look like real results.
        return nullptr;
    }
    std::sort(values.begin(), values.end());
    Json j{{"min", values.front()}};
    for (int p : kPercentiles) {
        j["p" + std::to_string(p)] = AtPercentile(values, p);
    }
    j["max"] = values.back();
    return j;
}

// A code that is null in the outcome is counted under "none".
std::string CodeKey(const Json& code)
{
    return code.is_number_integer() ? std::to_string(code.get<int>()) : "none";
}

bool WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // A pipe may take only part of the text, so the loop goes on from where the last write
        // stopped. An interrupted call has written nothing and is simply repeated.
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A worker process: takes the next battle from the shared counter until none is
// left, and sends each outcome to the parent as one JSON line.
[[noreturn]] void Work(const BatchOptions& options, std::atomic<std::uint64_t>& next, std::uint64_t count, int fd)
{
    for (;;) {
        // Reading and advancing the counter is one atomic step, so no two workers get the same
        // battle. A slow battle holds up only its own worker while the others draw the next ones.
        const std::uint64_t i = next.fetch_add(1);
        if (i >= count) {
            break;
        }
        RunOptions run = options.run;
        // With a first seed of 100, battle 3 is played with seed 103.
        run.seed = static_cast<std::uint32_t>(options.firstSeed + i);
        // The battle writes into strings, so the output of different workers cannot mix on the
        // terminal.
        std::ostringstream out;
        std::ostringstream err;
        // Stays 1 if RunBattle throws, so the parent learns of the failure from the record.
        int code = 1;
        try {
            code = RunBattle(run, out, err);
        } catch (const std::exception& e) {
            err << "brvtool batch: seed " << *run.seed << ": " << e.what() << '\n';
        }
        // The JSON text escapes line breaks inside the strings, so a record is one line even when
        // the error text has several. The parent relies on that to split the stream.
        const Json record{{"i", i}, {"code", code}, {"line", LastLine(out.str())}, {"err", err.str()}};
        // A failed battle is still sent before the worker stops, since its record carries the
        // message the parent shows.
        if (!WriteAll(fd, record.dump() + "\n") || code != 0) {
            break;
        }
    }
    close(fd);
    // Ends the child without running the exit handlers or flushing the stream buffers it inherited
    // from the parent.
    _exit(0);
}

// The parent's view of one child. The fd turns to -1 when its pipe has ended, while the pid is
// kept for waitpid.
struct Worker
{
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // bytes of a line not yet complete
};

}  // namespace

// Returns an empty string on success and otherwise what is wrong. The options are written only
// after both numbers have passed, so a bad text leaves them as they were. A single number such as
// "5" is a range of one seed.
std::string ReadSeedRange(const std::string& text, BatchOptions& options)
{
    const auto dash = text.find('-');
    try {
        std::size_t used = 0;
        const unsigned long first = std::stoul(text.substr(0, dash), &used);
        // The number must reach right up to the dash or the end: in "12x-20" two characters are
        // used but the dash is at 3, so it is refused.
        if (used != (dash == std::string::npos ? text.size() : dash) || first > 0xFFFFFFFFul) {
            return "not a range of seeds";
        }
        unsigned long last = first;
        if (dash != std::string::npos) {
            const std::string tail = text.substr(dash + 1);
            last = std::stoul(tail, &used);
            // std::stoul accepts a sign and wraps a negative number round to a large one, so signs
            // in the second number are refused by looking at its first character.
            if (used != tail.size() || last > 0xFFFFFFFFul || tail.empty() || tail[0] == '-' || tail[0] == '+') {
                return "not a range of seeds";
            }
        }
        if (last < first) {
            return "the range runs downwards";
        }
        options.firstSeed = static_cast<std::uint32_t>(first);
        options.lastSeed = static_cast<std::uint32_t>(last);
    } catch (const std::exception&) {
        // std::stoul throws when there are no digits, as before the dash in "-5", and when the
        // number is too large for its type.
        return "not a range of seeds";
    }
    return {};
}

Json SummariseBattles(const std::vector<Json>& outcomes)
{
    // Filled with zeros beforehand, so a result that never occurred is still reported as 0.
    std::map<std::string, int> winners{{"0", 0}, {"1", 0}, {"2", 0}, {"none", 0}};
    std::map<int, int> bases;
    int undecided = 0;
    std::vector<int> casualties[2];
    std::vector<int> highGround[2];
    std::vector<int> objective[2];
    std::vector<std::int32_t> decidedAt;
    for (const Json& o : outcomes) {
        ++winners[CodeKey(o.at("winner"))];
        if (o.at("basis").is_number_integer()) {
            ++bases[o.at("basis").get<int>()];
        } else {
            ++undecided;
        }
        for (std::size_t side = 0; side < 2; ++side) {
            const Json& s = o.at("sides").at(side);
            casualties[side].push_back(s.at("casualtyPercent").get<int>());
            highGround[side].push_back(s.at("highGround").get<int>());
            // An outcome without this field counts as 0, which keeps the lists of both sides as
            // long as the number of battles.
            objective[side].push_back(s.value("objectiveArea", 0));
        }
        // A decided battle stops where it was decided.
        if (o.at("winner").is_number_integer()) {
            if (const auto t = ParseBattleTime(o.at("time").get<std::string>())) {
                decidedAt.push_back(t->GetTime());
            }
        }
    }

    Json basis = Json::object();
    for (const auto& [code, n] : bases) {
        basis[std::to_string(code)] = n;
    }
    basis["none"] = undecided;
    Json sides = Json::array();
    for (std::size_t side = 0; side < 2; ++side) {
        sides.push_back({{"casualtyPercent", Spread(casualties[side])},
                         {"highGround", Spread(highGround[side])},
                         {"objectiveArea", Spread(objective[side])}});
    }
    Json decision{{"decided", decidedAt.size()}};
    // Without a decided battle the block holds just the count 0, as there is no earliest or latest
    // time to give.
    if (!decidedAt.empty()) {
        std::sort(decidedAt.begin(), decidedAt.end());
        decision["earliest"] = TimeStamp(decidedAt.front());
        // The percentiles are taken from the times as numbers; only the chosen ones are turned
        // into text.
        for (int p : kPercentiles) {
            decision["p" + std::to_string(p)] = TimeStamp(AtPercentile(decidedAt, p));
        }
        decision["latest"] = TimeStamp(decidedAt.back());
    }
    Json winner = Json::object();
    for (const char* key : {"0", "1", "2", "none"}) {
        winner[key] = winners[key];
    }
    return Json{{"battles", outcomes.size()},
                {"winner", std::move(winner)},
                {"basis", std::move(basis)},
                {"sides", std::move(sides)},
                {"decision", std::move(decision)}};
}

// Returns 0 when every battle was played, 2 for a bad seed range, the code of CheckRunOptions for
// other bad options, and 1 when something failed while running.
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err)
{
    if (options.lastSeed < options.firstSeed) {
        err << "brvtool batch: the seeds run from " << options.firstSeed << " down to " << options.lastSeed << '\n';
        return 2;
    }
    // Whatever is wrong with the options is told once, before any battle.
    if (const int fault = CheckRunOptions(options.run, "batch", err); fault != 0) {
        return fault;
    }
    // Widened to 64 bits before subtracting: the full range 0 to 4294967295 is 4294967296 battles,
    // which would wrap to 0 in 32 bits and slip past the limit below.
    const std::uint64_t count = std::uint64_t{options.lastSeed} - options.firstSeed + 1;
    if (count > kMostBattles) {
        err << "brvtool batch: " << count << " battles are more than " << kMostBattles << " at a time\n";
        return 2;
    }
    // hardware_concurrency may return 0 when the number is unknown; one worker is used then.
    int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Three seeds with eight jobs start three workers, since the others would find nothing to do.
    jobs = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(jobs), count));

    // The workers share one counter of the battles handed out.
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
    // The mapping is shared and made before the forks, so all workers see one counter. An ordinary
    // variable would be copied into each child, and every worker would play all the battles.
    void* shared = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        err << "brvtool batch: no shared memory for the workers: " << std::strerror(errno) << '\n';
        return 1;
    }
    auto* next = new (shared) std::atomic<std::uint64_t>(0);

    const auto started = std::chrono::steady_clock::now();
    const double cpuBefore = WorkersCpuSeconds();
    // What is buffered now would otherwise be written again by every worker.
    out.flush();
    err.flush();
    std::cout.flush();
    std::cerr.flush();
    std::vector<Worker> workers;
    std::string failure;
    for (int j = 0; j < jobs; ++j) {
        int fds[2];
        if (pipe(fds) != 0) {
            // Workers already started are not abandoned: the loop below still drains and reaps
            // them before the failure is reported.
            failure = std::string("no pipe for a worker: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            failure = std::string("cannot start a worker: ") + std::strerror(errno);
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            // The child inherits the read ends of the earlier workers' pipes. If it kept them, an
            // earlier worker could not notice that the parent had stopped reading.
            for (const Worker& w : workers) {
                close(w.fd);
            }
            Work(options, *next, count, fds[1]);
        }
        // The parent must give up its copy of the write end. While any copy is open the pipe never
        // reports its end, and the polling loop would wait for ever.
        close(fds[1]);
        workers.push_back({pid, fds[0], {}});
    }

    // One slot for each battle; a slot still empty at the end shows a battle that sent no outcome.
    std::vector<std::optional<std::string>> lines(count);
    std::vector<pollfd> polled;
    for (;;) {
        polled.clear();
        for (const Worker& w : workers) {
            // The list is built anew each round from the pipes still open, and the loop ends when
            // there are none.
            if (w.fd >= 0) {
                polled.push_back({w.fd, POLLIN, 0});
            }
        }
        if (polled.empty()) {
            break;
        }
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            failure = std::string("cannot wait for the workers: ") + std::strerror(errno);
            break;
        }
        for (const pollfd& p : polled) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            Worker& w = *std::find_if(workers.begin(), workers.end(), [&](const Worker& x) { return x.fd == p.fd; });
            char buffer[65536];
            // One read may bring part of a record or several, so the bytes are gathered in pending
            // and only complete lines are taken out.
            const ssize_t n = read(w.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero bytes means the worker has closed its end; a read error is treated the same
            // way, and any battle lost by it shows up as an empty slot.
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                continue;
            }
            w.pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = w.pending.find('\n')) != std::string::npos) {
                // The last argument turns exceptions off, so broken text gives a discarded value
                // that the next test catches. That test also keeps the number inside lines before
                // it is used as an index.
                const Json record = Json::parse(w.pending.substr(0, end), nullptr, false);
                w.pending.erase(0, end + 1);
                if (record.is_discarded() || !record.contains("i") || !record["i"].is_number_unsigned() ||
                    record["i"].get<std::uint64_t>() >= count) {
                    failure = "a worker sent something that is not an outcome";
                    continue;
                }
                if (record.value("code", 1) != 0) {
                    // The first failed battle gives the message; later ones, from workers still
                    // busy when it happened, do not replace it.
                    if (failure.empty()) {
                        failure = LastLine(record.value("err", std::string("a battle failed")));
                    }
                    // No more battles are handed out.
                    next->store(count);
                    continue;
                }
                lines[record["i"].get<std::uint64_t>()] = record.value("line", std::string());
            }
        }
    }
    for (Worker& w : workers) {
        // A pipe is still open here only if poll failed. Closing it makes the worker's next write
        // fail, so it ends instead of blocking on a full pipe while the parent waits for it.
        if (w.fd >= 0) {
            close(w.fd);
        }
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A signal is reported only if nothing else went wrong first.
        if (WIFSIGNALED(status) && failure.empty()) {
            failure = "a worker was stopped by signal " + std::to_string(WTERMSIG(status));
        }
    }
    munmap(shared, sizeof(std::atomic<std::uint64_t>));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpuSeconds = WorkersCpuSeconds() - cpuBefore;

    // Catches a worker that ended early without a signal or a failed record.
    if (failure.empty() && std::any_of(lines.begin(), lines.end(), [](const auto& l) { return !l; })) {
        failure = "some battles were not played";
    }
    if (!failure.empty()) {
        // Messages from a worker may already begin with the program's name, which is then not put
        // in front again.
        err << (failure.rfind("brvtool", 0) == 0 ? "" : "brvtool batch: ") << failure << '\n';
        return 1;
    }

    std::vector<Json> outcomes;
    outcomes.reserve(lines.size());
    for (const auto& line : lines) {
        // No slot is empty at this point, so each can be dereferenced. Each line goes out just as
        // the battle wrote it and is parsed only for the summary.
        out << *line << '\n';
        outcomes.push_back(Json::parse(*line));
    }
    Json summary = SummariseBattles(outcomes);
    summary["jobs"] = jobs;
    summary["seconds"] = std::round(seconds * 1000.0) / 1000.0;
    // The lower bound keeps a run too short to measure from dividing by zero. Multiplying by 100
    // before rounding leaves two decimals: 12.3456 becomes 12.35.
    summary["battlesPerSecond"] = std::round(static_cast<double>(count) / std::max(seconds, 1e-6) * 100.0) / 100.0;
    // What the battles cost the processors, whatever else the machine was doing.
    summary["cpuSeconds"] = std::round(cpuSeconds * 1000.0) / 1000.0;
    // The summary is the last line, under a key of its own, so a reader can tell it from the
    // outcome lines.
    out << Json{{"summary", std::move(summary)}}.dump() << '\n';
    return 0;
}

}  // namespace brvtool
