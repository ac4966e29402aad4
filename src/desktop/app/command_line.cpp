/*
 * Turns the program's arguments into a CommandLine: a mistake or a request for help returns early
 * with text for the terminal, and otherwise the start options are filled in.
 */
#include "desktop/app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("1863: Brellhaven, a battle of three days."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows these lines."));
    const QCommandLineOption designer(QStringLiteral("designer"),
                                      QStringLiteral("Keeps the Designer menu, for building scenarios."));
    parser.addOption(help);
    parser.addOption(designer);

    CommandLine line;
    // parse() hands a mistake back as false, where process() would print it and end the program
    // itself.
    if (!parser.parse(arguments)) {
        line.ok = false;
        line.message = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
        return line;
    }
    if (!parser.positionalArguments().isEmpty()) {
        line.ok = false;
        line.message =
            QStringLiteral("Unknown argument '%1'.\n\n").arg(parser.positionalArguments().first()) +
            parser.helpText();
        return line;
    }
    // ok stays true here, so the filled message is what tells a request for help from a normal
    // start.
    if (parser.isSet(help)) {
        line.message = parser.helpText();
        return line;
    }
    line.options.designer = parser.isSet(designer);
    line.options.firstStart = true;
    return line;
}
