#include "desktop/app/qt_file_dialog.h"

#include "core/host/settings_store.h"
#include "desktop/present/scene_test_support.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The game's file dialogs with the user's data location and settings of the test's own.
class GameFileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home / "data"));
        dialogs.SetScenarioFolder(Folder("bin"));
    }
    void TearDown() override
    {
        if (m_oldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    // A folder under the test's own, made.
    QString Folder(const char* name) const
    {
        const QString folder = QString::fromStdString(home / name);
        QDir().mkpath(folder);
        return folder;
    }

    // What the player sees in a dialog when it opens.
    struct Seen
    {
        QString folder;
        QString offered;  // the file name field
        QList<QUrl> places;
    };
    // Runs ask; the dialog it opens is looked at and then answered with the file
    // named (in the folder it shows), or cancelled when the name is empty.
    std::pair<Seen, std::string> Answer(const std::function<std::string()>& ask, const QString& name = {})
    {
        Seen seen;
        WhenModal([&](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            seen.folder = dialog->directory().absolutePath();
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                seen.offered = edit->text();
            seen.places = dialog->sidebarUrls();
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QDir(seen.folder).filePath(name));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const std::string chosen = ask();
        return {seen, chosen};
    }
    std::string Remembered() const { return store.Read("Files", "GameFolder").value_or(""); }

    TempDir home;
    host::CMemorySettingsStore store;
    host::ScopedSettings installed{store};
    CQtFileDialog dialogs;

private:
    QByteArray m_oldDataHome;
};

TEST_F(GameFileDialogs, AFirstDialogStartsInThePlayersOwnFolderMadeForIt)
{
    const QString saved = QString::fromStdString(home / "data/Tessaly Office/1863 Brellhaven/Saved Games");
    EXPECT_EQ(CQtFileDialog::DefaultGameFolder(), saved);
    EXPECT_FALSE(QFileInfo::exists(saved));
    const auto [seen, chosen] = Answer([&] { return dialogs.AskSavePath(""); });
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(seen.folder, saved);
    EXPECT_TRUE(QFileInfo(saved).isDir());
    EXPECT_EQ(seen.offered, "");
    // The scenarios are a click away.
    EXPECT_TRUE(seen.places.contains(QUrl::fromLocalFile(saved)));
    EXPECT_TRUE(seen.places.contains(QUrl::fromLocalFile(Folder("bin"))));

    const auto [open, none] = Answer([&] { return dialogs.AskOpenPath(); });
    EXPECT_EQ(open.folder, saved);
    EXPECT_TRUE(Remembered().empty());  // a cancelled dialog remembers nothing
}

TEST_F(GameFileDialogs, SaveAsOffersTheGamesOwnFileButNeverAScenario)
{
    const QString bin = Folder("bin");
    const QString games = Folder("games");
    struct Case
    {
        QString proposed;
        QString folder;
        QString offered;
    } cases[] = {
        {games + "/mine.brv", games, "mine.brv"},
        {bin + "/july1.brv", CQtFileDialog::DefaultGameFolder(), ""},
        {bin + "/JULY3.BRV", CQtFileDialog::DefaultGameFolder(), ""},
        // A game whose folder has gone since: its name in the player's folder.
        {QString::fromStdString(home / "gone/old.brv"), CQtFileDialog::DefaultGameFolder(), "old.brv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        const auto [seen, chosen] = Answer([&] { return dialogs.AskSavePath(c.proposed.toStdString()); });
        EXPECT_EQ(seen.folder, c.folder);
        EXPECT_EQ(seen.offered, c.offered);
    }
    // A name without an extension gets the game's.
    const auto [seen, chosen] = Answer([&] { return dialogs.AskSavePath(""); }, "evening");
    EXPECT_EQ(chosen, (CQtFileDialog::DefaultGameFolder() + "/evening.brv").toStdString());
}

TEST_F(GameFileDialogs, TheDialogsStartWhereTheLastGameWasSavedOrOpened)
{
    const QString games = Folder("games");
    dialogs.UsedGameFile((games + "/first.brv").toStdString());
    EXPECT_EQ(Remembered(), games.toStdString());
    EXPECT_EQ(Answer([&] { return dialogs.AskOpenPath(); }).first.folder, games);
    EXPECT_EQ(Answer([&] { return dialogs.AskSavePath(""); }).first.folder, games);

    // Opening a scenario does not take the player's games to the program's folder.
    dialogs.UsedGameFile((Folder("bin") + "/july2.brv").toStdString());
    EXPECT_EQ(Remembered(), games.toStdString());

    // A remembered folder that has gone gives way to the first one.
    ASSERT_TRUE(QDir(games).removeRecursively());
    EXPECT_EQ(Answer([&] { return dialogs.AskOpenPath(); }).first.folder, CQtFileDialog::DefaultGameFolder());
}

}  // namespace
