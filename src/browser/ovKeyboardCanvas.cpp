/*
 * Keeps the state and label of every key, works out where the keys lie at each size, and turns
 * mouse input into key signals. Notes arrive through ShowNotes or toggleNotes, which change the
 * states, ask for a repaint and tell assistive technology if the summary differs. A press, a drag
 * and a release go through the hit test and move the single held key, which the drawing shows
 * darker. The hit test uses the size set by the last redraw, so it matches what is on the screen.
 */
#include "ovKeyboardCanvas.h"
#include "BrowserAccessibility.h"
#include "ovGlobalToolbox_pitch.h"
#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
// Pixel measures of one size. The two black parts add up to the key's width, 7 + 8 = 15 at the
// medium size, so a black key need not be centred on the edge it straddles.
struct SizeGeometry {
    int whiteWidth;
    int blackLeft;  // left of the white-key edge the black key straddles
    int blackRight; // right of it
    int blackDepth;
};
constexpr SizeGeometry kSizes[3] = {{20, 6, 6, 54}, {25, 7, 8, 63}, {33, 10, 10, 73}};
} // namespace

ovKeyboardCanvas::ovKeyboardCanvas(QWidget* parent) : QWidget(parent) {
    // Keys belong to the window's shortcuts, never to the keyboard.
    setFocusPolicy(Qt::NoFocus);
    BrowserAccessibility::install();
    buildGeometry();
    for (int k = 1; k <= kKeys; ++k)
        sequenceStates[k] = QStringLiteral("0");
}

int ovKeyboardCanvas::sizeForHeight(int height) {
    if (height <= 77)
        return 0;
    return height < 120 ? 1 : 2;
}

int ovKeyboardCanvas::whiteKeyWidth(int size) {
    return kSizes[std::clamp(size, 0, 2)].whiteWidth;
}

int ovKeyboardCanvas::blackKeyDepth(int size) {
    return kSizes[std::clamp(size, 0, 2)].blackDepth;
}

// Numbers the white keys from 1 and gives each black key the number of the white key before it,
// then turns both into pixel edges. At the small size key 1 spans 0 to 20, and key 2, with bindex
// 1, spans 20 - 6 = 14 to 20 + 6 = 26.
void ovKeyboardCanvas::buildGeometry() {
    int whites = 0;
    for (int k = 1; k <= kKeys; ++k) {
        if (ovGlobalToolbox::isBlack(k)) {
            // A black key sits on the right edge of the white key before it.
            bindex[k] = whites;
        } else {
            windex[k] = ++whites;
        }
    }
    for (int s = 0; s < 3; ++s) {
        const SizeGeometry& g = kSizes[s];
        for (int k = 1; k <= kKeys; ++k) {
            if (ovGlobalToolbox::isBlack(k)) {
                bCoords[s][k][0] = g.whiteWidth * bindex[k] - g.blackLeft;
                bCoords[s][k][1] = g.whiteWidth * bindex[k] + g.blackRight;
            } else {
                wCoords[s][k][0] = (windex[k] - 1) * g.whiteWidth;
                wCoords[s][k][1] = windex[k] * g.whiteWidth;
            }
        }
    }
}

// Clearing resets the states but leaves old labels in sequenceText, so a label may be read only
// where the state is lit. When two notes fall on one key, the later one decides its state and
// label.
void ovKeyboardCanvas::ShowNotes(const ovNoteList& notes, bool clearFirst) {
    if (clearFirst)
        for (int k = 1; k <= kKeys; ++k)
            sequenceStates[k] = QStringLiteral("0");
    for (const ovNotePtr& n : notes) {
        if (!n)
            continue;
        const int k = n->getKey();
        if (k < 1 || k > kKeys)
            continue;
        sequenceText[k] = n->spell();
        sequenceStates[k] = n->isRequired() ? QStringLiteral("1") : QStringLiteral("-1");
    }
    update();
    announce();
}

// The notes are handled one after another, so a key that appears twice in the list ends up as it
// began, lit or unlit.
void ovKeyboardCanvas::toggleNotes(const ovNoteList& notes) {
    for (const ovNotePtr& n : notes) {
        if (!n)
            continue;
        const int k = n->getKey();
        if (k < 1 || k > kKeys)
            continue;
        if (sequenceStates[k] == QLatin1String("1") || sequenceStates[k] == QLatin1String("-1")) {
            sequenceStates[k] = QStringLiteral("0");
            sequenceText[k].clear();
        } else {
            sequenceStates[k] = QStringLiteral("1");
            sequenceText[k] = n->spell();
        }
    }
    update();
    announce();
}

QString ovKeyboardCanvas::shownNotes() const {
    QStringList names;
    for (int k = 1; k <= kKeys; ++k) {
        if (sequenceStates[k] == QLatin1String("1"))
            names << sequenceText[k];
        else if (sequenceStates[k] == QLatin1String("-1"))
            names << QLatin1Char('(') + sequenceText[k] + QLatin1Char(')');
    }
    return names.isEmpty() ? QStringLiteral("No notes") : names.join(QLatin1String(", "));
}

QString ovKeyboardCanvas::accessibleSummary() const {
    return chordName.isEmpty() ? shownNotes() : chordName + QLatin1String(": ") + shownNotes();
}

void ovKeyboardCanvas::announce() {
    const QString now = accessibleSummary();
    if (now == announced)
        return;
    // Remembered even when no assistive technology is listening, so one that starts later is told
    // only of changes from then on.
    announced = now;
    if (!QAccessible::isActive())
        return;
    // Readers hear of value changes only for numbers, so the description carries the news.
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

QString ovKeyboardCanvas::generateSignature() const {
    // Written into a buffer and made a string once: the reverse lookup asks for it on every
    // marked key, and appending character by character was most of a lookup's time.
    constexpr int kLongest = 9 + 3 * 2 + 11; // keys 1-9, 10-12, the bars between twelve keys
    char16_t text[kLongest];
    int n = 0;
    for (int k = 1; k <= 12; ++k) {
        // The size test leaves out optional tones, whose state "-1" has two characters.
        const QString& state = sequenceStates[k];
        if (state.size() != 1 || state[0] != QLatin1Char('1'))
            continue;
        if (n > 0)
            text[n++] = u'|';
        // Keys 10 to 12 need two digits: a "1" here, then k % 10 below, so key 12 gives "12".
        if (k >= 10)
            text[n++] = u'1';
        text[n++] = char16_t(u'0' + k % 10);
    }
    return QString(reinterpret_cast<const QChar*>(text), n);
}

int ovKeyboardCanvas::keysDown() const {
    int n = 0;
    for (int k = 1; k <= kKeys; ++k)
        if (sequenceStates[k] == QLatin1String("1"))
            ++n;
    return n;
}

void ovKeyboardCanvas::paintDown(int key) {
    downKey = key;
    update();
}

void ovKeyboardCanvas::paintUp(int) {
    downKey = 0;
    update();
}

// Black keys are tested first because they overlap the white ones. At the small size the point
// (22, 10) hits key 2, which spans 14 to 26, while (22, 60) lies below the black depth of 54 and
// hits key 3.
int ovKeyboardCanvas::whichKey(int x, int y) const {
    const int s = std::clamp(size, 0, 2);
    for (int k = 1; k <= kKeys; ++k)
        if (ovGlobalToolbox::isBlack(k) && bCoords[s][k][0] < x && x < bCoords[s][k][1] &&
            y < kSizes[s].blackDepth)
            return k;
    for (int k = 1; k <= kKeys; ++k)
        if (!ovGlobalToolbox::isBlack(k) && wCoords[s][k][0] < x && x < wCoords[s][k][1])
            return k;
    return 0;
}

void ovKeyboardCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    redraw(g, 0, 0, true);
}

void ovKeyboardCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    const int k = whichKey(p.x(), p.y());
    if (k == 0) {
        // No key: no drag and no release follow for this press.
        e->ignore();
        return;
    }
    pressing = true;
    paintDown(k);
    Q_EMIT KeyGoDown(k);
}

// While the button is held, points that hit no key leave the present key down. Otherwise the old
// key goes up before the new one goes down, so listeners never have two keys held.
void ovKeyboardCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (!pressing)
        return;
    const QPoint p = e->position().toPoint();
    const int k = whichKey(p.x(), p.y());
    if (k == 0 || k == downKey)
        return;
    Q_EMIT KeyGoUp(downKey);
    paintDown(k);
    Q_EMIT KeyGoDown(k);
}

void ovKeyboardCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressing || e->button() != Qt::LeftButton)
        return;
    pressing = false;
    // Must come before paintUp, which sets downKey to 0. The key reported is the last one held,
    // even if the pointer has since left the keyboard.
    Q_EMIT KeyGoUp(downKey);
    paintUp(downKey);
}
