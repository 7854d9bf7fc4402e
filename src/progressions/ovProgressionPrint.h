#pragma once
// The printed pages of a progression: a heading on the first page (title, composer, a rule),
// one row per chord (its name and keyboard picture, drawn by ovChord::draw) and "page N" at the
// foot of every page. Positions are in points from the top left of the printable area; the
// drawing scales them to the device's resolution.
#include <QList>
#include <QString>

class ovProgression;
class QPagedPaintDevice;

namespace ovProgressionPrint {

// Row tops step by this much, but a page holds only height / kRowShare rows.
constexpr int kRowPitch = 120;
constexpr int kRowShare = 130;
// The first page's rows start below the heading.
constexpr int kFirstPageTop = 50;

// The printable area and the paper, in points.
struct Geometry {
    double width = 0;     // printable width
    double height = 0;    // printable height
    double pageWidth = 0; // paper width
    double pageLeft = 0;  // left edge of the paper relative to the printable area (0 or less)

    static Geometry of(const QPagedPaintDevice& device);
};

struct Row {
    int chord = 0; // index into the progression's chords
    int top = 0;
};

struct Page {
    int number = 1;
    QList<Row> rows;
};

// Rows on each page: height / kRowShare rounded down, but at least one, so that every page
// moves the printing on however small the paper.
int rowsPerPage(double height);

// The pages that print chordCount chords on a printable height: always from page 1, at least
// one page (the heading alone when there are no chords), and none after lastPage when it is 1
// or more.
QList<Page> layout(int chordCount, double height, int lastPage = 0);

// Prints a copy of the progression onto the device, which must not be painted on yet, up to
// lastPage (0: all pages). Returns the number of pages printed, or 0 with the reason in error
// when the device could not be painted on or refused a new page.
int print(const ovProgression& progression, QPagedPaintDevice& device, int lastPage,
          QString* error);

} // namespace ovProgressionPrint
