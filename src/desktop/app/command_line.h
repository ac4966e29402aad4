#pragma once

#include "desktop/app/brellhaven_app.h"

#include <QString>
#include <QStringList>

// What the game's command line asks for. The game needs none; "--designer" keeps the
// designer's menu.
struct CommandLine
{
    StartOptions options;
    // False for an argument the game does not know.
    bool ok = true;
    // For the terminal instead of starting: the usage (asked for, or after a mistake).
    QString message;
};

// arguments as QCoreApplication gives them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);
