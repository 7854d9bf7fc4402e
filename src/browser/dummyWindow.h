#pragma once
// The hidden drawing window: it only gives the keyboard canvas "keycan" (100 pixels high, so
// always the medium key size) a place, through which chord pictures are rendered off screen.
// It is never shown, so no window appears and no window system is needed for it.
#include <QWidget>

class ovChord;
class ovKeyboardCanvas;
class QPainter;

class dummyWindow : public QWidget {
    Q_OBJECT
public:
    // The one instance, made on first use and again after it was closed.
    static dummyWindow* instance();

    ovKeyboardCanvas* keycan() const { return m_keycan; }
    // The "keycolor" keycan's pictures were loaded for; -1 before the first load.
    int loadedColour = -1;

private:
    dummyWindow();
    ovKeyboardCanvas* m_keycan;
};

namespace ovChordPainter {

// Draws the chord as printed pages show it: its name in 16-pixel "Lucida Grande" with the
// baseline at y + 20, and from y + 30 the keyboard picture, lit through keycan, reduced by 1.3.
void draw(const ovChord& chord, QPainter& g, int x, int y, int w);

// Installs draw as the chord model's painter.
void install();

} // namespace ovChordPainter
