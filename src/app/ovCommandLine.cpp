/*
 * Reads the program's arguments into an Outcome: either the process is to end now with a status,
 * or there are documents to go on with. A QCommandLineParser is given the program's own two
 * options and Qt's, then run over the list, first entry being the program's name. An error, help
 * or version is printed here and sets exitNow, but the exit itself is left to the caller. Nothing
 * here needs an application object, so the caller can run it before making one.
 */
#include "ovCommandLine.h"
#include "App.h"
#include "platform/ProgramVersion.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace ovCommandLine {
namespace {

// Options every Qt GUI program takes; they are the application object's business, and listing
// them keeps them from being reported as unknown.
const char* const kQtOptionsWithValue[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "display",
                                           "style",
                                           "stylesheet",
                                           "geometry",
                                           "qwindowgeometry",
                                           "title",
                                           "qwindowtitle",
                                           "icon",
                                           "qwindowicon",
                                           "session",
                                           "name",
                                           "qmljsdebugger"};
// These take no value, so in "-reverse a.cho" the second word stays a document.
const char* const kQtFlags[] = {"reverse", "nograb",      "dograb",
                                "sync",    "widgetcount", "testability"};

// Converts to the locale's encoding, which a terminal expects, and flushes at once because the
// caller may end the process next.
void print(FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace

Outcome parse(const QStringList& arguments, FILE* out, FILE* err) {
    const QString program =
        arguments.isEmpty() ? QStringLiteral("orvella") : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    // Qt's options are customarily written with one dash: "-style" has to be read as one long
    // option, not as the letters s, t, y, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Builds, shows and plays chords, and keeps progressions of them."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtOptionsWithValue) {
        // The value name makes the option consume the next argument. Without it, "-platform xcb"
        // would leave "xcb" among the documents.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("documents"),
        QStringLiteral("Progressions to import: Orvella documents (.ovprog) or ChordPro files "
                       "(.cho, .crd, .chopro, .chordpro, .pro). A running Orvella takes them."),
        QStringLiteral("[documents...]"));

    Outcome outcome;
    // Fails on an unknown option or a missing value. This is tested first, so a bad option beside
    // --help gives the error and status 2, not the help.
    if (!parser.parse(arguments)) {
        print(err, program + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n') +
                       QStringLiteral("Try '") + program + QStringLiteral(" --help' for more.\n"));
        outcome.exitNow = true;
        outcome.status = 2;
        return outcome;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The parser names the program by the application object, which does not exist yet.
        const qsizetype usage = text.indexOf(QLatin1Char(' '), text.indexOf(QLatin1Char(':')) + 2);
        // In "Usage: x [options]" the colon is at 5, the search starts at 7 and finds the space at
        // 8, so everything from " [options]" on is kept behind the new name. Text that starts
        // otherwise is printed unchanged.
        if (text.startsWith(QStringLiteral("Usage: ")) && usage > 0)
            text = QStringLiteral("Usage: ") + program + text.mid(usage);
        print(out, text);
        outcome.exitNow = true;
        return outcome;
    }
    if (parser.isSet(version)) {
        print(out, platform::programTitle() + QLatin1Char('\n'));
        outcome.exitNow = true;
        return outcome;
    }
    // What remains once options and their values are taken out, in the order given; "-style fusion
    // a.cho" leaves just "a.cho".
    outcome.documents = parser.positionalArguments();
    return outcome;
}

} // namespace ovCommandLine
