/*
 * Checks how CDataPaths turns a file name and a folder kind into a full path. Load takes a base
 * folder and the "Install" settings, a setting replaces the default folder below the base, and
 * MakePath then joins folder and name and mends letter case against what is on disk. The fixture
 * supplies a small tree and a settings store in memory, while the last test builds its own trees
 * for DataFolderFor, which picks the base.
 */
#include "core/host/settings_store.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Two bitmaps differ in letter case alone, so these tests need a file system that tells the cases
// apart.
class DataPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_base / "VIDEO");
        fs::create_directories(m_base / "bmp");
        Touch(m_base / "VIDEO" / "ENDDAY1.AVI");
        Touch(m_base / "bmp" / "Sepia.BMP");
        Touch(m_base / "bmp" / "SEPIA.bmp");
    }

    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test looks for it.
    static void Touch(const fs::path& p) { std::ofstream(p.string()) << "x"; }

    // Each call loads a fresh CDataPaths, so a setting written to m_store just before takes
    // effect. MakePath rewrites its argument in place, and the result is that rewritten text even
    // when the call is refused.
    std::string Make(const std::string& name, int kind, bool* ok = nullptr)
    {
        CDataPaths paths;
        paths.Load(m_store, m_base.string());
        std::string path = name;
        bool result = paths.MakePath(path, kind);
        if (ok)
            *ok = result;
        return path;
    }

    // m_temp has to stay above m_base: members are initialised in order of declaration, and m_base
    // reads m_temp.Path().
    TempDir m_temp{"brv-paths"};
    const fs::path m_base = m_temp.Path();
    host::CMemorySettingsStore m_store;
};

TEST_F(DataPathsTest, DefaultFoldersBelowTheBase)
{
    const std::string base = m_base.string();
    EXPECT_EQ(Make("vidbkgnd.txt", DATA_TEXT), base + "/INFO/vidbkgnd.txt");
    EXPECT_EQ(Make("drum.wav", DATA_SOUND), base + "/SOUND/drum.wav");
    // An empty name gives the folder with its closing slash, so callers can append to it.
    EXPECT_EQ(Make("", DATA_SOUND), base + "/SOUND/");
    EXPECT_EQ(Make("x", 5), base + "/SLIDES/x");
    EXPECT_EQ(Make("x", 6), base + "/DB/x");
    EXPECT_EQ(Make("x", 7), base + "/x");
    // Kind 0 is accepted but has an empty folder, which leaves just the joining slash before the
    // name.
    EXPECT_EQ(Make("x", 0), "/x");

    bool ok = true;
    // Kinds outside the table are refused and the name stays untouched; 11 is the last one
    // accepted.
    EXPECT_EQ(Make("keep.bmp", 12, &ok), "keep.bmp");
    EXPECT_FALSE(ok);
    EXPECT_EQ(Make("keep.bmp", -1, &ok), "keep.bmp");
    EXPECT_FALSE(ok);
    Make("a", 11, &ok);
    EXPECT_TRUE(ok);
}

TEST_F(DataPathsTest, InstallOverrides)
{
    struct Case
    {
        const char* value;
        const char* expected;
    };
    // One closing slash is dropped before the join adds its own, so "snd/" and "snd" agree, while
    // "snd//" keeps one and ends up with two.
    for (Case c : {Case{"/opt/brv/snd", "/opt/brv/snd/a.wav"}, Case{"/opt/brv/snd/", "/opt/brv/snd/a.wav"},
                   Case{"/opt/brv/snd//", "/opt/brv/snd//a.wav"}}) {
        m_store.WriteString("Install", "Sound_Path", c.value);
        EXPECT_EQ(Make("a.wav", DATA_SOUND), c.expected) << c.value;
    }
    // An empty setting counts as not set, and the default folder applies.
    m_store.WriteString("Install", "Bitmap_Path", "");
    EXPECT_EQ(Make("Sepia.BMP", DATA_BITMAP), m_base.string() + "/bmp/Sepia.BMP");
    m_store.WriteString("Install", "Hard_Drive", "/mnt/cd");
    EXPECT_EQ(Make("x", 8), "/mnt/cd/x");
    m_store.WriteString("Install", "Video_Path", "/films");
    EXPECT_EQ(Make("a.avi", DATA_VIDEO), "/films/a.avi");
}

TEST_F(DataPathsTest, LetterCaseOfFilesAndFolders)
{
    const std::string base = m_base.string();
    EXPECT_EQ(Make("endday1.avi", DATA_VIDEO), base + "/VIDEO/ENDDAY1.AVI");
    EXPECT_EQ(Make("ENDDAY1.AVI", DATA_VIDEO), base + "/VIDEO/ENDDAY1.AVI");
    // The folder "BMP" is "bmp" here; of two matching files the first in name order wins.
    EXPECT_EQ(Make("sepia.bmp", DATA_BITMAP), base + "/bmp/SEPIA.bmp");
    // An exact match goes before name order: "SEPIA.bmp" sorts first, yet the name as asked for
    // exists and is kept.
    EXPECT_EQ(Make("Sepia.BMP", DATA_BITMAP), base + "/bmp/Sepia.BMP");
    // Nothing to find: the folder's case is still mended, the missing name stays as written.
    EXPECT_EQ(Make("absent.bmp", DATA_BITMAP), base + "/bmp/absent.bmp");
    // This tree has no SOUND folder, so neither part can be matched and the path stays as built.
    EXPECT_EQ(Make("absent.wav", DATA_SOUND), base + "/SOUND/absent.wav");
    EXPECT_EQ(ResolveLetterCase(""), "");
}

TEST_F(DataPathsTest, LoadUsesTheExecutablesFolderAndTheInstalledStore)
{
    host::CMemorySettingsStore installed;
    installed.WriteString("Install", "Info_Path", "/srv/info/");
    // Load without arguments reads the store installed by this scope, so the scope must be in
    // place before the call.
    host::ScopedSettings scope(installed);
    CDataPaths paths;
    EXPECT_EQ(paths.Load(), 1);
    EXPECT_EQ(paths.Folder(7), ModuleFolder());
    // Folder gives the default spelling "BMP" without a closing slash, and the slash at the end of
    // the Info_Path setting is gone as well.
    EXPECT_EQ(paths.Folder(DATA_BITMAP), ModuleFolder() + "/BMP");
    EXPECT_EQ(paths.Folder(DATA_TEXT), "/srv/info");
    EXPECT_EQ(DataFilePath(DATA_TEXT, "history.txt"), "/srv/info/history.txt");
}

// An installed program (prefix/bin) reads prefix/share/brellhaven; a program whose own folder
// holds the data (the build tree) keeps it; the Install values still win over either.
TEST(DataFolderTest, InstalledProgramsFindTheirDataBesideBin)
{
    TempDir temp("brv-prefix");
    const fs::path prefix = temp.Path() / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "brellhaven" / "INFO");
    // This tree has both candidates, INFO beside the program and a share folder, to show that the
    // program's own data is preferred.
    fs::create_directories(temp.Path() / "build" / "bin" / "INFO");
    fs::create_directories(temp.Path() / "build" / "share" / "brellhaven");
    fs::create_directories(temp.Path() / "bare" / "bin");
    const std::string installed = (prefix / "share" / "brellhaven").string();

    EXPECT_EQ(DataFolderFor((prefix / "bin").string()), installed);
    const std::string build = (temp.Path() / "build" / "bin").string();
    EXPECT_EQ(DataFolderFor(build), build);
    // With neither data nor a share folder to be found, the program's own folder is the fallback.
    const std::string bare = (temp.Path() / "bare" / "bin").string();
    EXPECT_EQ(DataFolderFor(bare), bare);

    host::CMemorySettingsStore store;
    CDataPaths paths;
    paths.Load(store, DataFolderFor((prefix / "bin").string()));
    EXPECT_EQ(paths.Folder(DATA_TEXT), installed + "/INFO");
    EXPECT_EQ(paths.Folder(7), installed);
    store.WriteString("Install", "Info_Path", "/srv/info/");
    store.WriteString("Install", "Sound_Path", "/srv/sound");
    // Loading again into the same object replaces the earlier folders; kinds without a setting
    // still follow the base.
    paths.Load(store, DataFolderFor((prefix / "bin").string()));
    EXPECT_EQ(paths.Folder(DATA_TEXT), "/srv/info");
    EXPECT_EQ(paths.Folder(DATA_SOUND), "/srv/sound");
    EXPECT_EQ(paths.Folder(DATA_BITMAP), installed + "/BMP");
}

} // namespace
