// The chord browser's keys: play, root letters and steps, type steps, type families and their
// minor or major counterparts, and inversion steps with Option. The first match decides.
#include "BrowserHooks.h"
#include "MainWindow.h"
#include "bqSpiffyPopup.h"
#include "ovChordTypeMenu.h"
#include "ovNotePlayer.h"
#include <QApplication>
#include <QKeyEvent>

namespace {

// keyText produces these codes and Event_KeyDown compares against them, so special keys and typed
// characters go through the same string tests.
const QChar kReturn(13);
const QChar kLeft(28);
const QChar kRight(29);
const QChar kUp(30);
const QChar kDown(31);
const QChar kNoBreakSpace(0x00A0);

bool isOneOf(const QString& key, std::initializer_list<QString> keys) {
    for (const QString& k : keys)
        if (key == k)
            return true;
    return false;
}

// Finds the word anywhere in the name, so "Minor Major 7" has both "major" and "minor". The family
// functions below therefore depend on the order of their tests.
bool has(const QString& type, const char* word) {
    return type.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// Major is tested first, so "Minor Major 7" becomes "Major 11"; a type with neither word, such as
// "dim", becomes plain "11".
QString familyEleven(const QString& t) {
    return has(t, "major")   ? QStringLiteral("Major 11")
           : has(t, "minor") ? QStringLiteral("Minor 11")
                             : QStringLiteral("11");
}

QString familyThirteen(const QString& t) {
    return has(t, "major")   ? QStringLiteral("Major 13")
           : has(t, "minor") ? QStringLiteral("Minor 13")
                             : QStringLiteral("13");
}

// There is no major form here: "Major 7" gives "6", and "Minor Major 7" gives "Minor 6".
QString familySix(const QString& t) {
    return has(t, "minor") ? QStringLiteral("Minor 6") : QStringLiteral("6");
}

QString familySeven(const QString& t) {
    // The longer phrase must come first. Otherwise "Minor Major 9" would match "major" and end as
    // "Major 7" instead of "Minor Major 7".
    if (has(t, "minor major"))
        return QStringLiteral("Minor Major 7");
    if (has(t, "major"))
        return QStringLiteral("Major 7");
    return has(t, "minor") ? QStringLiteral("Minor 7") : QStringLiteral("7");
}

struct Counterpart {
    std::initializer_list<const char*> from;
    const char* to;
};

// Names are compared whole and with their case, unlike in has(): "7" does not match "Major 7".
// "sus 4" gives "Minor" and "9" gives "Minor 9", while a type already minor, such as "Minor 7",
// has no row and stays.
const Counterpart kToMinor[] = {
    {{"Major", "5", "sus 4", "sus 2", "dim", "aug"}, "Minor"},
    {{"6"}, "Minor 6"},
    {{"Major 7", "Minor Major 7", "7", "dim 7"}, "Minor 7"},
    {{"add 9"}, "Minor add 9"},
    {{"Major 9", "Minor Major 9", "9"}, "Minor 9"},
    {{"Major 11", "11"}, "Minor 11"},
    {{"Major 13", "13"}, "Minor 13"},
};

// Suspended, diminished and augmented types stand in both tables, so they can go either way. A
// type without a row, such as "add 9", is left alone.
const Counterpart kToMajor[] = {
    {{"Minor", "5", "sus 4", "sus 2", "dim", "aug"}, "Major"},
    {{"Minor 7", "Minor Major 7", "7", "dim 7"}, "Major 7"},
    {{"Minor 9", "Minor Major 9", "9"}, "Major 9"},
    {{"Minor 11", "11"}, "Major 11"},
    {{"Minor 13", "13"}, "Major 13"},
};

// The counterpart of a type, or empty when no row lists it.
template <size_t N> QString counterpart(const Counterpart (&table)[N], const QString& type) {
    // No name stands twice within one table, so the order of the rows does not matter; a new row
    // should keep it that way.
    for (const Counterpart& row : table)
        for (const char* name : row.from)
            if (type == QLatin1String(name))
                return QLatin1String(row.to);
    return {};
}

// The key as the handler compares it: one character, with the special keys' old codes.
QString keyText(const QKeyEvent* e, bool option) {
    switch (e->key()) {
    case Qt::Key_Return:
        return QString(kReturn);
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Left:
        return QString(kLeft);
    case Qt::Key_Right:
        return QString(kRight);
    case Qt::Key_Up:
        return QString(kUp);
    case Qt::Key_Down:
        return QString(kDown);
    case Qt::Key_Space:
        // Option+Space types the no-break space.
        return option ? QString(kNoBreakSpace) : QStringLiteral(" ");
    default:
        break;
    }
    // The typed text comes first because it already reflects Shift and the layout: Shift with a
    // comma can arrive as "<". The key code used after it names letters in upper case, so it is
    // lowered to match the handler: 0x4D becomes "m".
    const QString text = e->text();
    if (text.size() == 1 && !text.at(0).isNull())
        return text;
    // With Option held some systems give no text; the key code of a printable key stands in.
    if (e->key() >= 0x20 && e->key() < 0x7f)
        return QString(QChar(e->key())).toLower();
    return {};
}

} // namespace

void MainWindow::keyPressEvent(QKeyEvent* e) {
    const bool option = e->modifiers() & Qt::AltModifier;
    const QString key = keyText(e, option);
    // Keys without a character, such as Shift alone or a function key, go to the base class.
    if (key.isEmpty()) {
        DragMetalMidiWindow::keyPressEvent(e);
        return;
    }
    // The result is not used: a key that has a character counts as handled here, even when no
    // branch matches it.
    Event_KeyDown(key, option);
    e->accept();
}

void MainWindow::inversionStep(int delta) {
    // The sign of delta tells the chord which direction is asked for. Without a chord, or at the
    // end of the possible inversions, the user hears a beep and nothing changes.
    if (!activeChord || !activeChord->inversionPossible(delta > 0)) {
        if (BrowserHooks::registry().beep)
            BrowserHooks::registry().beep();
        else
            QApplication::beep();
        return;
    }
    currentInversion += delta;
    updateActiveChord();
    showActiveChord();
    updateInversionButtons();
}

bool MainWindow::Event_KeyDown(const QString& key, bool option) {
    // Only the root letters ignore case: "E" and "e" both jump to E, but "M" is not "m".
    const QString lower = key.toLower();
    const QString type = m_thekind->Text();
    if (key == QLatin1String(" ") || key == QString(kReturn)) {
        player()->superSilence();
        playNow(false, -1);
    } else if (key == QString(kNoBreakSpace)) {
        player()->superSilence();
        playNow(true, -1);
    } else if (lower.size() == 1 && QStringLiteral("cdefgab").contains(lower.at(0))) {
        m_thenote->jumpTo(lower.toUpper());
    } else if (isOneOf(key, {QStringLiteral(","), QStringLiteral("<"), QStringLiteral("-"),
                             QString(kLeft)})) {
        // The same keys serve two purposes: Option turns a root step into an inversion step, which
        // may be refused with a beep.
        if (option)
            inversionStep(-1);
        else
            m_thenote->moveUp();
    } else if (isOneOf(key, {QStringLiteral("."), QStringLiteral(">"), QStringLiteral("+"),
                             QStringLiteral("="), QString(kRight)})) {
        if (option)
            inversionStep(+1);
        else
            m_thenote->moveDown();
    } else if (key == QString(kDown)) {
        m_thekind->moveDown();
    } else if (key == QString(kUp)) {
        m_thekind->moveUp();
    } else if (key == QLatin1String("u")) {
        m_thekind->jumpTo(QStringLiteral("aug"));
    } else if (key == QLatin1String("i")) {
        // Keeps a seventh when there is one: "Minor 7" goes to "dim 7", "Minor" to "dim".
        m_thekind->jumpTo(type.contains(QLatin1Char('7')) ? QStringLiteral("dim 7")
                                                          : QStringLiteral("dim"));
    } else if (key == QLatin1String("1")) {
        m_thekind->jumpTo(familyEleven(type));
    } else if (key == QLatin1String("2")) {
        m_thekind->jumpTo(QStringLiteral("add 9"));
    } else if (key == QLatin1String("3")) {
        m_thekind->jumpTo(familyThirteen(type));
    } else if (key == QLatin1String("5")) {
        m_thekind->jumpTo(QStringLiteral("5"));
    } else if (key == QLatin1String("6")) {
        m_thekind->jumpTo(familySix(type));
    } else if (key == QLatin1String("7")) {
        m_thekind->jumpTo(familySeven(type));
    } else if (key == QLatin1String("m") || key == QLatin1String("j")) {
        const QString to =
            key == QLatin1String("m") ? counterpart(kToMinor, type) : counterpart(kToMajor, type);
        // Empty means the table has no counterpart, and the type stays.
        if (!to.isEmpty())
            m_thekind->jumpTo(to);
    }
    return false;
}
