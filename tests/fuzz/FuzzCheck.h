#pragma once
// What every fuzz target shares: a property that does not hold stops the run with the input
// saved, as a crash would.
#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fuzzFail(const char* property, const QString& detail = QString()) {
    std::fprintf(stderr, "property failed: %s\n%s\n", property, qPrintable(detail.left(2000)));
    std::abort();
}

// The detail is only worked out when the property fails.
template <typename Detail>
inline void fuzzCheck(bool holds, const char* property, Detail&& detail) {
    if (!holds)
        fuzzFail(property, detail());
}

inline void fuzzCheck(bool holds, const char* property) {
    if (!holds)
        fuzzFail(property);
}

// The two texts from the first line where they differ, for the report of a failed property.
inline QString firstDifference(const QByteArray& a, const QByteArray& b) {
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const qsizetype line = a.lastIndexOf('\n', i > 0 ? i - 1 : 0) + 1;
    return QStringLiteral("first:\n") + QString::fromUtf8(a.mid(line, 300)) +
           QStringLiteral("\nthen:\n") + QString::fromUtf8(b.mid(line, 300));
}

// A native document as the reader gives it back: a string of white space only reads as empty
// (the reader drops white-space text, as files of earlier versions rely on).
inline QByteArray whiteSpaceStringsEmptied(QByteArray document) {
    static const QRegularExpression blank(QStringLiteral("<string>(?:[ \\t\\n]|&#13;)+</string>"));
    return QString::fromUtf8(document).replace(blank, QStringLiteral("<string></string>")).toUtf8();
}
