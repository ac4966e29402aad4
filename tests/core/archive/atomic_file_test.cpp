#include "core/archive/archive_exception.h"
#include "core/archive/game_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <atomic>
#include <new>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Temporary = CAtomicFile::Temporary;

// A file that cannot be opened gives an empty result, which matches neither version, so a vanished
// target fails the comparison.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A game-sized file whose every byte tells which version it belongs to.
Bytes Version(std::uint8_t mark)
{
    // The bytes run from mark to mark + 6: 1 to 7 for the first version and 50 to 56 for the
    // second. The ranges do not overlap, so a truncated or mixed file equals neither.
    Bytes bytes(200 * 1024);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(mark + i % 7);
    return bytes;
}

// Sorted, because a directory is listed in no particular order and the tests compare whole lists.
std::vector<std::string> NamesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets both times of the entry back by the given age. Links are not followed, so an aged link is
// itself old and its target keeps its times.
void Age(const fs::path& path, std::chrono::hours age)
{
    const timespec now{::time(nullptr) - std::chrono::seconds(age).count(), 0};
    const timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Hundreds of saves, each killed at a random moment: the target is always one whole
// version, and nothing but the target remains once the leftovers have aged.
TEST(AtomicFile, SavesKilledAtRandomLeaveOneWholeVersion)
{
    const Bytes versions[2] = {Version(1), Version(50)};
    for (Temporary temporary : {Temporary::automatic, Temporary::named}) {
        SCOPED_TRACE(temporary == Temporary::automatic ? "automatic" : "named");
        TempDir dir;
        const std::string target = dir / "game.brv";
        // The target has to exist before the first kill, or a child killed early would leave
        // nothing to compare.
        WriteFileSafely(target, versions[0]);
        // Asks which kind of temporary file is really in use here, since the number of leftovers
        // expected at the end depends on it. The object is dropped without a commit.
        const bool unnamed = CAtomicFile(target, temporary).HasUnnamedTemporary();
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < 5; ++n)
            CAtomicFile(target, temporary).Commit(versions[0]);
        // The average of five saves scales the kills to the speed of the machine. At 2000
        // microseconds a save, the random delay below is drawn from 0 to 3000.
        const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - start) / 5;
        // The child counts its finished saves where the parent sees them.
        void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        // The counter is built inside the shared mapping; an ordinary variable would be copied by
        // fork, and the parent would not see the child's increments.
        auto* finished = new (shared) std::atomic<int>(0);

        // The fixed seed repeats the same draws in each run, though the exact moment of a kill
        // still depends on scheduling.
        std::mt19937 random(7);
        constexpr int kKills = 200;
        std::set<std::string> leftovers;
        int seen[2] = {0, 0};
        for (int kill = 0; kill < kKills; ++kill) {
            finished->store(0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child must not return into the test framework, or it would go on running
                // tests as a second process. It loops until killed, and an exception ends it
                // through _exit, which skips the exit handlers inherited from the parent.
                try {
                    for (std::size_t n = 0;; ++n) {
                        // The versions alternate, and the kill number shifts which comes first: an
                        // even kill starts with versions[0], an odd one with versions[1].
                        CAtomicFile(target, temporary).Commit(versions[(n + kill) % 2]);
                        finished->fetch_add(1);
                    }
                } catch (...) {
                }
                ::_exit(1);
            }
            // After none, one or two whole saves, somewhere in the next one or two.
            const int saves = std::uniform_int_distribution<int>(0, 2)(random);
            // The deadline keeps the parent from waiting forever on a child that has stopped
            // saving; such a child is then found by its exit status.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (finished->load() < saves && std::chrono::steady_clock::now() < deadline)
                ::usleep(20);
            ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, 3 * perSave.count() / 2)(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            // Waiting for the child before reading means that nothing is writing to the directory
            // during the checks.
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

            const Bytes now = ReadFile(target);
            ASSERT_TRUE(now == versions[0] || now == versions[1]) << "after kill " << kill;
            ++seen[now == versions[1] ? 1 : 0];
            for (const std::string& name : NamesIn(dir.Path())) {
                if (name == "game.brv")
                    continue;
                EXPECT_TRUE(IsSaveTemporaryName(name)) << name;
                leftovers.insert(name);
                // Once aged, the leftover is stale for the next child's saves. The set keeps its
                // name, so leftovers are counted over all the kills.
                Age(dir.Path() / name, std::chrono::hours(25));
            }
        }
        // The kills fell before, between and after completed saves.
        EXPECT_GT(seen[0], kKills / 10);
        EXPECT_GT(seen[1], kKills / 10);
        // An unnamed temporary file has a name only between its last write and the rename.
        // A named one for the whole of its writing and flushing.
        if (unnamed) {
            // The limit is 50 of the 200 kills.
            EXPECT_LT(leftovers.size(), kKills / 4u);
        } else {
            EXPECT_GT(leftovers.size(), kKills / 4u);
        }
        ::munmap(shared, sizeof(std::atomic<int>));
        // An undisturbed save has to clear what the last child left behind.
        WriteFileSafely(target, versions[1]);
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"game.brv"});
        EXPECT_EQ(ReadFile(target), versions[1]);
    }
}

// Only our own temporary files, only regular ones, and only those no writer holds are cleared,
// however fresh: a killed save's file is nobody's.
TEST(AtomicFile, TheNextSaveClearsOnlyTemporaryFilesOfOursThatNoWriterHolds)
{
    TempDir dir;
    const std::vector<std::string> kept = {
        ".game.brv.brvtmp-held01",   // a save going on now: its writer holds it locked
        ".notes.txt",                // the player's own hidden file
        ".game.brv.brvtmp-toolong1", // not our pattern
        "game.brv.brvtmp-abcdef",    // not hidden
        ".dir.brvtmp-abcdef",        // a folder
        ".link.brvtmp-abcdef",       // a link
    };
    const std::vector<std::string> cleared = {".game.brv.brvtmp-fresh1", ".game.brv.brvtmp-old123",
                                              ".other.brv.brvtmp-XyZ789"};
    for (const std::string& name : kept)
        if (name != ".dir.brvtmp-abcdef" && name != ".link.brvtmp-abcdef")
            std::ofstream(dir / name) << "x";
    fs::create_directory(dir / ".dir.brvtmp-abcdef");
    fs::create_symlink(dir / ".notes.txt", dir / ".link.brvtmp-abcdef");
    for (const std::string& name : cleared)
        std::ofstream(dir / name) << "x";
    for (const std::string& name : kept)
        Age(dir.Path() / name, std::chrono::hours(48));
    Age(dir.Path() / cleared[1], std::chrono::hours(25));
    Age(dir.Path() / cleared[2], std::chrono::hours(24 * 400));
    const int held = ::open((dir / kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    WriteFileSafely(dir / "game.brv", std::string_view("game"));
    std::vector<std::string> expected = kept;
    expected.push_back("game.brv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(dir.Path()), expected);

    // Once its writer lets go, the next save clears it too.
    ::close(held);
    WriteFileSafely(dir / "game.brv", std::string_view("again"));
    expected.erase(std::find(expected.begin(), expected.end(), kept[0]));
    EXPECT_EQ(NamesIn(dir.Path()), expected);
}

// A save under way, in this process or another, keeps its temporary file through other saves
// into the folder; a writer killed leaves one that the next save clears.
TEST(AtomicFile, ASaveUnderWayKeepsItsTemporaryFileThroughOtherSaves)
{
    TempDir dir;
    WriteFileSafely(dir / "game.brv", Version(1));
    {
        // Here: written, not yet committed, while another file is saved beside it.
        CAtomicFile pending(dir / "game.brv", Temporary::named);
        pending.Write(Version(2));
        ASSERT_FALSE(pending.GetTemporaryPath().empty());
        WriteFileSafely(dir / "other.brv", Version(3));
        RemoveSaveLeftovers(dir.Path().string());
        ASSERT_TRUE(fs::exists(pending.GetTemporaryPath()));
        pending.Commit();
        EXPECT_EQ(ReadFile(dir / "game.brv"), Version(2));
    }

    // In a child that waits, with its file written, until it is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        try {
            CAtomicFile pending(dir / "game.brv", Temporary::named);
            pending.Write(Version(4));
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    auto temporaries = [&] {
        std::vector<std::string> found;
        for (const std::string& name : NamesIn(dir.Path()))
            if (IsSaveTemporaryName(name))
                found.push_back(name);
        return found;
    };
    ASSERT_EQ(temporaries().size(), 1u);
    WriteFileSafely(dir / "other.brv", Version(5));
    EXPECT_EQ(temporaries().size(), 1u);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(temporaries().size(), 1u);
    WriteFileSafely(dir / "other.brv", Version(6));
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(ReadFile(dir / "game.brv"), Version(2));
}

TEST(AtomicFile, ANewFileTakesTheUsualPermissionsAndAnOldOneKeepsItsOwnAndItsOwner)
{
    TempDir dir;
    // The umask belongs to the whole process, so it is fixed for the check and put back
    // afterwards. With 022 the usual 0666 becomes 0644.
    const mode_t mask = ::umask(022);
    WriteFileSafely(dir / "new.brv", std::string_view("one"));
    struct stat st;
    ASSERT_EQ(::stat((dir / "new.brv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ::chmod((dir / "new.brv").c_str(), 0640);
    // The mode 0640 differs from what the umask would give, so a replacement that took fresh
    // permissions would be noticed with either kind of temporary file.
    for (Temporary temporary : {Temporary::automatic, Temporary::named}) {
        CAtomicFile(dir / "new.brv", temporary).Commit(std::string_view("two"));
        ASSERT_EQ(::stat((dir / "new.brv").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    ::umask(mask);
    EXPECT_EQ(ReadFile(dir / "new.brv"), (Bytes{'t', 'w', 'o'}));

    // The superuser saving over another user's file leaves it that user's.
    if (::geteuid() == 0) {
        // User and group get different numbers so that mixing them up would show. Only the
        // superuser can give a file away, hence the condition.
        ASSERT_EQ(::chown((dir / "new.brv").c_str(), 4321, 4322), 0);
        WriteFileSafely(dir / "new.brv", std::string_view("three"));
        ASSERT_EQ(::stat((dir / "new.brv").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

TEST(AtomicFile, AnAbandonedSaveLeavesNothingAndTheOldFileAsItWas)
{
    TempDir dir;
    WriteFileSafely(dir / "game.brv", std::string_view("old"));
    for (Temporary temporary : {Temporary::automatic, Temporary::named}) {
        { CAtomicFile abandoned(dir / "game.brv", temporary); }
        // The inner block has ended, so the destructor has already run without a Commit.
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"game.brv"});
        EXPECT_EQ(ReadFile(dir / "game.brv"), (Bytes{'o', 'l', 'd'}));
    }
}

}  // namespace
