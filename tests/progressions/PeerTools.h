#pragma once
// Running the peers that read what we write: Debian's Python with mido, and xmllint.
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace PeerTools {

inline const QString kPython = QStringLiteral("/usr/bin/python3");

// Runs a program; returns its standard output, or an error text in `error`.
inline QString run(const QString& program, const QStringList& args, QString* error,
                   int* exitCode = nullptr) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        *error = program + QStringLiteral(" did not run: ") + process.errorString();
        return QString();
    }
    if (exitCode)
        *exitCode = process.exitCode();
    if (process.exitStatus() != QProcess::NormalExit || (!exitCode && process.exitCode() != 0))
        *error = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Why mido cannot be used here, or empty text when it can.
inline QString midoMissing() {
    if (!QFileInfo::exists(kPython))
        return QStringLiteral("/usr/bin/python3 is not installed");
    QString error;
    run(kPython, {QStringLiteral("-c"), QStringLiteral("import mido")}, &error);
    return error.isEmpty() ? QString() : QStringLiteral("python3-mido is not installed");
}

// The MusicXML 1.1 DTD that exported scores are validated against, kept in the test data with
// the files it includes.
inline QString partwiseDtd() {
    return QStringLiteral(ORVELLA_TEST_DATA "/musicxml-1.1/partwise.dtd");
}

} // namespace PeerTools
