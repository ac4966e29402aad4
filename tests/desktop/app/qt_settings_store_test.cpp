/*
 * Writes settings through the ini-backed store, reads them back with a second store on the same
 * file, and looks at the raw text in between, so both the round trip and the file format are
 * pinned down. Tests that write use a temporary folder to stay away from the user's own
 * configuration.
 */
#include "core/game/settings.h"
#include "desktop/app/qt_settings_store.h"
#include "desktop/test_app.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(QtSettingsStore, LivesInTheUsersConfigurationUnderTheGamesNames)
{
    TestApp();
    CQtSettingsStore store;
    EXPECT_TRUE(store.FileName().endsWith("/Tessaly Office/1863: Brellhaven.ini"))
        << store.FileName().toStdString();
}

TEST(QtSettingsStore, SettingsSurviveInTheIniFile)
{
    TestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("brellhaven.ini");

    AppSettings app;
    app.Sound = false;
    app.Side = SIDE_UNION;
    app.FNLeft = 412;
    BattleParams params;
    params.MoveRoad = -25;
    params.AmmoLoss = 9;
    {
        // The inner scope destroys this store before the file is opened again, so the second store
        // reads from disk and not from values still held by the first.
        CQtSettingsStore store(path);
        // The comma matters: QSettings treats an unquoted comma in an ini value as a list
        // separator, and the path must still come back as one string.
        store.WriteString("Install", "Video_Path", "/media/films, disc 2");
        SaveSettings(store, app, params);
    }

    CQtSettingsStore reopened(path);
    AppSettings loadedApp;
    BattleParams loadedParams;
    LoadSettings(reopened, loadedApp, loadedParams);
    AppSettings expectedApp = app;
    expectedApp.AutoEntr = true; // saved as set above, not the first run's OFF
    EXPECT_EQ(loadedApp, expectedApp);
    EXPECT_EQ(loadedParams, params);
    EXPECT_EQ(reopened.GetString("Install", "Video_Path", ""), "/media/films, disc 2");
    EXPECT_FALSE(reopened.Read("Options", "NoSuchKey").has_value());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    EXPECT_TRUE(ini.contains("[Options]\n"));
    EXPECT_TRUE(ini.contains("Sound=OFF\n"));
    // This value is not set in the test, so it shows that settings left alone are written to the
    // file as well.
    EXPECT_TRUE(ini.contains("IncinCasual=35\n"));
    EXPECT_TRUE(ini.contains("MoveRoad=-25\n"));
}

TEST(QtSettingsStore, HandWrittenListValuesReadAsWritten)
{
    TestApp();
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand without quotes, so "/a,b" reaches QSettings as a list of two and has to be
    // joined again. The lower-case "off" must count the same as the "OFF" that saving produces.
    file.write("[Install]\nSound_Path=/a,b\nInfo_Path=/data/INFO\n[Options]\nSound=off\n");
    file.close();

    CQtSettingsStore store(path);
    EXPECT_EQ(store.GetString("Install", "Sound_Path", ""), "/a,b");
    EXPECT_EQ(store.GetString("Install", "Info_Path", ""), "/data/INFO");
    AppSettings app;
    BattleParams params;
    LoadSettings(store, app, params);
    EXPECT_FALSE(app.Sound);
}

} // namespace
