#pragma once
// The three-octave on-screen keyboard: 36 keys from C (key 1), 21 white and 15 black. Each key
// is unlit ("0"), lit as a required tone ("1") or lit as an optional tone ("-1") with its
// spelled name as label. Drawn from pictures in one of three sizes that the control's height
// selects (77 or less small, 78..119 medium, 120 or more large). Mouse presses on keys are
// reported as KeyGoDown and KeyGoUp; the key under the held button is drawn darker.
#include "ovNote.h"
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>

class ovKeyboardCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKeys = 36;
    using PictureSet = std::array<QImage, 3>; // by size: 0 small, 1 medium, 2 large

    explicit ovKeyboardCanvas(QWidget* parent = nullptr);

    // Key states and labels, indexed by key 1..36 (element 0 unused).
    std::array<QString, kKeys + 1> sequenceStates;
    std::array<QString, kKeys + 1> sequenceText;
    std::array<int, kKeys + 1> windex{};
    std::array<int, kKeys + 1> bindex{};
    // [size][key][0 left edge, 1 right edge]
    int bCoords[3][kKeys + 1][2] = {};
    int wCoords[3][kKeys + 1][2] = {};
    int downKey = 0;

    PictureSet darkbn, darkboh, darkbrh, darkwn, darkwoh, darkwrh;
    PictureSet normalbn, normalboh, normalbrh, normalwn, normalwoh, normalwrh;

    // What the chord shown is called ("C Major"); its owner sets it before showing the notes.
    QString chordName;
    // The lit keys' labels from left to right, optional tones in parentheses: "C, E, (G)";
    // "No notes" when no key is lit.
    QString shownNotes() const;
    // What assistive technology reads: "C Major: C, E, G", or the notes alone without a name.
    QString accessibleSummary() const;

    // The size in use; set by every redraw from the control's height, read by the hit test.
    int size = 0;

    // The size a control of that height draws at.
    static int sizeForHeight(int height);
    static int whiteKeyWidth(int size);
    static int blackKeyDepth(int size);

    // Clears every key first when asked, then lights each tone's key (required "1", optional
    // "-1") with its spelled name, and redraws.
    void ShowNotes(const ovNoteList& notes, bool clearFirst);
    // A lit key goes out, an unlit key lights as required; then redraws.
    void toggleNotes(const ovNoteList& notes);
    // Keys 1..12 in state "1", joined with "|" ("1|5|8"); empty when none.
    QString generateSignature() const;
    // The keys 1..36 in state "1".
    int keysDown() const;
    void paintDown(int key);
    // Releases the held key, whatever the argument.
    void paintUp(int key);
    // The key at a point of the control, 0 for none.
    int whichKey(int x, int y) const;

    // Draws the whole keyboard onto g: dx moves every picture and label, dy is the pictures' top
    // (0 counts as -1), frame adds the grey outline. Clearing, size and outline follow the
    // control's own width and height.
    void redraw(QPainter& g, int dx, int dy, bool frame);

Q_SIGNALS:
    void KeyGoDown(int key);
    void KeyGoUp(int key);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void buildGeometry();
    const QImage& pictureFor(int key) const;
    // Tells assistive technology when the summary changed.
    void announce();

    bool pressing = false;
    QString announced;
};
