// Plain-text export: the sheet of chord names and spelled notes.
#include "ovGlobalToolbox_pitch.h"
#include "ovProgression.h"

QString ovProgression::toPlainText() const {
    const QChar cr(u'\r');
    QString text = myTitle + cr + myComposer;
    int k = 0;
    for (const ovProgressionChordPtr& chord : myChords) {
        if (!chord)
            continue;
        ++k;
        text += cr;
        text += cr;
        text += QString::number(k) + QStringLiteral(". ") +
                ovGlobalToolbox::normalRootName(chord->getRoot()) + QLatin1Char(' ') +
                chord->getType();
        text += cr;
        text += chord->spellNotes();
    }
    return text;
}
