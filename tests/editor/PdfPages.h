#pragma once
// Reading back a printed PDF with poppler's tools: the words of each page with their boxes in
// points (pdftotext -bbox), grouped into lines, and a page rendered as a picture (pdftoppm).
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace PdfPages {

struct Word {
    QString text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The words of one baseline, left to right; text joins them with single spaces.
struct Line {
    QList<Word> words;
    QString text() const {
        QStringList t;
        for (const Word& w : words)
            t << w.text;
        return t.join(QLatin1Char(' '));
    }
};

using Page = QList<Line>;

// Why the tools cannot be used, or empty text when they can.
inline QString toolsMissing() {
    for (const char* tool : {"/usr/bin/pdftotext", "/usr/bin/pdftoppm"})
        if (!QFileInfo::exists(QLatin1String(tool)))
            return QStringLiteral("poppler-utils is not installed");
    return QString();
}

inline QString unescape(QString s) {
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// The pages of the PDF with their lines top to bottom; empty when pdftotext fails.
inline QList<Page> read(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"),
            {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" "
                       "yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QList<Page> pages;
    for (const QString& chunk : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1)) {
        QList<Word> words;
        for (auto it = wordRe.globalMatch(chunk); it.hasNext();) {
            const auto m = it.next();
            words.append(Word{unescape(m.captured(5)), m.captured(1).toDouble(),
                              m.captured(2).toDouble(), m.captured(3).toDouble(),
                              m.captured(4).toDouble()});
        }
        std::stable_sort(words.begin(), words.end(),
                         [](const Word& a, const Word& b) { return a.x0 < b.x0; });
        Page page;
        for (const Word& w : words) {
            auto line = std::find_if(page.begin(), page.end(), [&](const Line& l) {
                return std::abs(l.words.first().y1 - w.y1) < 1.5;
            });
            if (line == page.end())
                page.append(Line{{w}});
            else
                line->words.append(w);
        }
        std::sort(page.begin(), page.end(), [](const Line& a, const Line& b) {
            return a.words.first().y1 < b.words.first().y1;
        });
        pages.append(page);
    }
    return pages;
}

// Page `number` (from 1) rendered at 72 dpi, so one pixel is one point; null on failure.
inline QImage render(const QString& pdf, int number, const QString& outBase) {
    const QString n = QString::number(number);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf,
             outBase});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(outBase + QStringLiteral(".png"));
}

} // namespace PdfPages
