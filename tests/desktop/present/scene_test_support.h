#pragma once

#include "desktop/present/scene_sound.h"
#include "desktop/test_app.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Records what the scenes ask to play; done runs the latest sound's completion.
class CRecordingSceneSound final : public ISceneSound
{
public:
    CRecordingSceneSound() { SetSceneSound(this); }
    ~CRecordingSceneSound() override { SetSceneSound(nullptr); }

    void PlayFile(const std::string& path, std::function<void()> whenDone) override
    {
        played.push_back(path);
        done = std::move(whenDone);
    }
    void PlayTableEntry(const std::string& table, int entry, std::function<void()> whenDone) override
    {
        tables.push_back(table);
        entries.push_back(entry);
        done = std::move(whenDone);
    }
    void Stop() override
    {
        ++stops;
        done = nullptr;
    }
    void Finish()
    {
        auto d = std::move(done);
        done = nullptr;
        if (d)
            d();
    }

    std::vector<std::string> played;
    std::vector<std::string> tables;
    std::vector<int> entries;
    std::function<void()> done;
    int stops = 0;
};

// Acts on the modal dialog that the next call opens, once it is up. Each attempt that finds no
// dialog hands act on to the next one (a function that held itself would never be freed).
inline void WhenModalAttempt(std::function<void(QDialog&)> act)
{
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        act(*dialog);
        return;
    }
    QTimer::singleShot(5, [act = std::move(act)]() mutable { WhenModalAttempt(std::move(act)); });
}

inline void WhenModal(std::function<void(QDialog&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)]() mutable { WhenModalAttempt(std::move(act)); });
}

// With BRV_SCREENSHOTS naming a folder, the widget is saved there as a picture.
inline void SaveScreenshot(QWidget& widget, const char* name)
{
    const char* folder = std::getenv("BRV_SCREENSHOTS");
    if (folder && *folder)
        widget.grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}
