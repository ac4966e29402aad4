#pragma once

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "core/host/file_dialog.h"
#include "core/host/message_box.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "desktop/app/brellhaven_app.h"
#include "desktop/app/command_router.h"
#include "desktop/app/main_frame.h"
#include "desktop/test_app.h"
#include "scoped_state.h"
#include "test_game_builder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

// File dialogs that answer from a script and remember what they were asked.
class CScriptedFileDialog final : public host::IFileDialog
{
public:
    std::string AskSavePath(const std::string& currentPath) override
    {
        saveAsked.push_back(currentPath);
        return Next();
    }
    std::string AskOpenPath() override
    {
        ++openAsked;
        return Next();
    }
    std::string AskReplayPath() override
    {
        ++replayAsked;
        return Next();
    }
    std::deque<std::string> answers;  // empty: cancelled
    std::vector<std::string> saveAsked;
    int openAsked = 0;
    int replayAsked = 0;

private:
    std::string Next()
    {
        if (answers.empty())
            return {};
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The whole game with an in-memory settings store, scripted message boxes and file
// dialogs, and a fresh folder for its files. The options the game loads into g_app and
// changes there go back to what they were when the test ends.
class AppHarness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
    }

    void TearDown() override
    {
        // Nothing may ask anything while the game goes away.
        if (doc)
            doc->SetModifiedFlag(false);
        app.reset();
        host::SetFileDialog(nullptr);
    }

    // Starts the game from the default settings.
    void Start(const StartOptions& options)
    {
        g_app = AppSettings{};
        app = std::make_unique<CBrellhavenApp>();
        ASSERT_TRUE(app->InitInstance(options));
        host::SetFileDialog(&files);
        frame = app->GetMainFrame();
        doc = app->GetDocument();
    }

    std::string Path(const char* name) const { return QDir(m_dir.path()).filePath(name).toStdString(); }
    QString Folder() const { return m_dir.path(); }

    ScopedAppSettings savedApp;
    host::CMemorySettingsStore store;
    host::ScopedSettings installedStore{store};
    host::CScriptedMessageBox box;
    host::ScopedMessageBox installedBox{box};
    CScriptedFileDialog files;
    std::unique_ptr<CBrellhavenApp> app;
    CMainFrame* frame = nullptr;
    CBrellhavenDoc* doc = nullptr;

private:
    QTemporaryDir m_dir;
};

// The whole game started on the test game saved as "july1.brv" in a fresh folder
// that is also the current folder.
class GameFixture : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        if (HasFatalFailure())
            return;
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(Folder());
        {
            CBrellhavenDoc builder;
            BuildTestGame(builder);
            // The brigades still to come wait at the map's edge, as in the scenarios.
            for (const auto& b : builder.GetBrigades()) {
                if (!b->IsOnBoard()) {
                    const int x = b->GetSide() == 0 ? 4 : 635;
                    b->SetPoint(x, 200, 0);
                    b->SetPoint(x, 200, 1);
                }
            }
            SplitUnionDivision(builder);
            ASSERT_TRUE(builder.SaveGame(Path("july1.brv")).ok);
        }
        Start(HowToStart());
    }

    // How the game is started; a fixture may start it otherwise.
    virtual StartOptions HowToStart() const
    {
        StartOptions options;
        options.showMaximized = false;
        return options;
    }

    void TearDown() override
    {
        AppHarness::TearDown();
        QDir::setCurrent(m_oldCurrent);
    }

    // The Union's one division becomes two of the same corps: brigades 0..32 stay in
    // division 0, brigades 33..65 form division 2, so a division is less than its corps.
    static void SplitUnionDivision(CBrellhavenDoc& game)
    {
        std::vector<std::uint16_t> first, second;
        for (std::uint16_t b = 0; b < 66; ++b) {
            (b < 33 ? first : second).push_back(b);
            if (b >= 33)
                game.GetBrigades()[b]->SetDivisionIndex(2);
        }
        game.GetDivisions()[0]->SetBrigades(first);
        auto division = std::make_unique<CDivision>();
        division->SetCorpsIndex(0);
        division->SetName("Second Division");
        division->SetCommander("Brig. Gen. Amos Tolliver");
        division->SetBrigades(second);
        game.GetDivisions().Add(std::move(division));
        game.GetCorpsList()[0]->SetDivisions({0, 2});
    }

    bool Run(std::uint16_t id) { return frame->Commands().Execute(id); }
    // One expiry of the clock's timer, as the frame receives it.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            frame->OnTimer(doc->GetClock().GetTimerId());
    }

private:
    QString m_oldCurrent;
};
