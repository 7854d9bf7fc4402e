#pragma once
// The program's command line, read before any window or running copy is touched: --help and
// --version answer on the terminal and end the program; an option nobody knows is an error.
// Qt's own options (-platform, -display, -style ...) pass through to the application object.
#include <QStringList>

namespace ovCommandLine {

struct Outcome {
    bool exitNow = false; // help, version or an error was printed
    int status = 0; // the exit status when exitNow is set: 0 for help and version, 2 for errors
    QStringList documents; // as given: paths or file: addresses
};

// Parses the arguments (the first one is the program); prints to out and err.
Outcome parse(const QStringList& arguments, FILE* out = stdout, FILE* err = stderr);

} // namespace ovCommandLine
