#pragma once

#include <QMainWindow>

// The game's one top-level window: hosts the map view, the bars and the clock's timer.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
};
