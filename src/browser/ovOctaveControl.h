#pragma once
// A strip of ten octave cells (0..9) of which a run of highlightRange cells is lit: the octaves
// the keyboard stands for. A click moves the run (the clicked cell becomes its first cell when
// it lies before the run, else its last) and raises changedSelection.
#include <QImage>
#include <QWidget>

class ovOctaveControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCells = 10;
    static constexpr int kCellWidth = 21;
    static constexpr int kFirstCellX = 4;

    explicit ovOctaveControl(QWidget* parent = nullptr);

    int highlightRange = 3;
    QImage tiledHighlight;
    int highlightStart = 0;

    // Clamps the start to 0..kCells - highlightRange and redraws; raises nothing, but tells
    // assistive technology of a new start.
    void setHighlight(int start);
    // What a click does once it has chosen the start: setHighlight, then changedSelection.
    void moveTo(int start);
    int getStart() const { return highlightStart; }
    // What a release at (x, y) does: moves the run and raises changedSelection, or nothing.
    void clickAt(int x, int y);
    void redraw(QPainter& g);

Q_SIGNALS:
    void changedSelection();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage background;
    QImage keys;
};
