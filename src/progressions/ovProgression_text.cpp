// Plain-text export: the sheet of chord names and spelled notes.
#include "ovGlobalToolbox_pitch.h"
#include "ovProgression.h"

QString ovProgression::toPlainText() const {
    // Line feeds, as every text tool on this platform reads them.
    const QChar lf(u'\n');
    QString text = myTitle + lf + myComposer;
    int k = 0;
    for (const ovProgressionChordPtr& chord : myChords) {
        if (!chord)
            continue;
        ++k;
        text += lf;
        text += lf;
        // The augmented seventh's type name carries a carriage return of its own, which would end
        // its line a second time.
        QString type = chord->getType();
        while (type.endsWith(u'\r'))
            type.chop(1);
        text += QString::number(k) + QStringLiteral(". ") +
                ovGlobalToolbox::normalRootName(chord->getRoot()) + QLatin1Char(' ') + type;
        text += lf;
        text += chord->spellNotes();
    }
    return text;
}
