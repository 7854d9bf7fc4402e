/*
 * Prints a progression by planning first and painting second. The device's page layout gives a
 * geometry in points, from which the chords are divided into pages of rows; the painter then walks
 * those pages, scaled so that one unit is one point. Planning needs no painter, and each page sets
 * its own transform and pen before its rows are drawn. A failure at any stage returns 0 with a
 * reason.
 */
#include "ovProgressionPrint.h"
#include "ovChordDrawing.h"
#include "ovProgression.h"
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace ovProgressionPrint {

namespace {

// Far more rows than any paper holds; keeps the row arithmetic in range for absurd heights.
constexpr int kMostRows = 1 << 20;

// Sizes are pixels of the point-based page, so the scaled painter prints them as points; the
// named family falls back to the desktop's sans font where it is missing.
QFont pageFont(int size, bool bold) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QString family = QStringLiteral("Lucida Grande");
    if (QFontDatabase::hasFamily(family))
        f.setFamily(family);
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

// Draws text with its right edge at `right` and its baseline at y.
void drawRightAligned(QPainter& g, const QString& text, double right, double y) {
    // Measured with the metrics of the painter's own device and current font, so the font must be
    // set before this is called.
    const double width = QFontMetricsF(g.font(), g.device()).horizontalAdvance(text);
    g.drawText(QPointF(right - width, y), text);
}

void drawHeading(QPainter& g, const ovProgression& copy, const Geometry& geo) {
    const double left = std::abs(geo.pageLeft);
    g.setFont(pageFont(20, true));
    g.drawText(QPointF(left, 25), copy.getTitle());
    g.setFont(pageFont(12, false));
    drawRightAligned(g, copy.getComposer(), geo.width, 25);
    g.setPen(QColor(50, 50, 50));
    g.drawLine(QPointF(left, 40), QPointF(geo.width, 40));
}

void drawPageNumber(QPainter& g, int number, const Geometry& geo) {
    g.setFont(pageFont(11, false));
    g.setPen(QColor(0, 0, 0));
    drawRightAligned(g, QStringLiteral("page %1").arg(number), geo.width, geo.height - 14);
}

int fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return 0;
}

} // namespace

// The paper's left edge is taken relative to the printable area: with a left margin of 18 points,
// 0 - 18 gives a pageLeft of -18, whose absolute value the drawing uses as its left inset.
Geometry Geometry::of(const QPagedPaintDevice& device) {
    const QPageLayout pl = device.pageLayout();
    const QRectF paint = pl.paintRect(QPageLayout::Point);
    const QRectF full = pl.fullRect(QPageLayout::Point);
    Geometry geo;
    geo.width = paint.width();
    geo.height = paint.height();
    geo.pageWidth = full.width();
    geo.pageLeft = full.left() - paint.left();
    return geo;
}

int rowsPerPage(double height) {
    const double rows = std::floor(height / kRowShare);
    // Written as a negation so that a NaN height also gives one row. A height of 700 gives 700 /
    // 130 = 5.38, so 5 rows.
    if (!(rows >= 1))
        return 1;
    return rows >= kMostRows ? kMostRows : int(rows);
}

// With 8 chords and a height of 700, page 1 takes chords 0 to 4 at tops 50, 170, 290, 410 and 530,
// and page 2 takes chords 5 to 7 at 0, 120 and 240.
QList<Page> layout(int chordCount, double height, int lastPage) {
    const int rows = rowsPerPage(height);
    QList<Page> pages;
    int next = 0;
    for (int number = 1;; ++number) {
        Page page;
        page.number = number;
        const int top = number == 1 ? kFirstPageTop : 0;
        for (int r = 0; r < rows && next + r < chordCount; ++r)
            page.rows.append(Row{next + r, r * kRowPitch + top});
        pages.append(page);
        // Advancing by no more than what is left keeps next from passing chordCount. With no
        // chords it stays 0 and the loop ends after one page without rows.
        next += std::min(rows, chordCount - next);
        if (next >= chordCount || (lastPage >= 1 && number >= lastPage))
            break;
    }
    return pages;
}

int print(const ovProgression& progression, QPagedPaintDevice& device, int lastPage,
          QString* error) {
    // Everything printed comes from a copy, so nothing the painter calls can touch the
    // progression itself.
    std::optional<ovProgression> copy;
    try {
        copy.emplace(progression.toDict());
    } catch (const std::exception&) {
        return fail(error, QStringLiteral("the progression could not be read"));
    }
    const Geometry geo = Geometry::of(device);
    const QList<Page> pages = layout(int(copy->myChords.size()), geo.height, lastPage);

    QPainter g;
    if (!g.begin(&device))
        return fail(error, QStringLiteral("the printer could not be opened"));
    // A point is 1/72 inch, so a 600 dpi device gives a scale of about 8.33. The axes are kept
    // apart because their resolutions can differ.
    const double sx = device.logicalDpiX() / 72.0;
    const double sy = device.logicalDpiY() / 72.0;
    const int left = int(std::abs(geo.pageLeft));
    for (const Page& page : pages) {
        // Beginning the painter already opens the first page, so only later ones ask for a new
        // page; asking for page 1 too would leave a blank sheet in front.
        if (page.number > 1 && !device.newPage()) {
            g.end();
            return fail(error,
                        QStringLiteral("the printer did not start page %1").arg(page.number));
        }
        // Without the reset, each page's scale would multiply the one before it.
        g.resetTransform();
        g.scale(sx, sy);
        g.setPen(QColor(0, 0, 0));
        if (page.number == 1)
            drawHeading(g, *copy, geo);
        // Comes after the heading, which leaves the pen grey, and before the rows: it sets the pen
        // back to black for them.
        drawPageNumber(g, page.number, geo);
        for (const Row& row : page.rows) {
            // Keeps whatever a chord's drawing changes on the painter from reaching the next row.
            g.save();
            copy->myChords.at(row.chord)->draw(g, left, row.top, int(geo.pageWidth));
            g.restore();
        }
    }
    // Ending can fail after all pages were drawn; that counts as a failed print, not as a page
    // count.
    if (!g.end())
        return fail(error, QStringLiteral("the printer did not finish the pages"));
    return int(pages.size());
}

} // namespace ovProgressionPrint
