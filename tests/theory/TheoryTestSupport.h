#pragma once
// Shared pieces of the chord-model tests: a message-box recorder, the spelling preferences and
// the tables under tests/data/theory.
#include "ovChord.h"
#include "platform/Exceptions.h"
#include "platform/MessageHook.h"
#include "storage/ovPrefsLayer.h"
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

inline const QString kShiftMessage =
    QStringLiteral("Error in ovNote. Attempt to shift key out of keyboard range.");
inline const QString kIntervalMessage =
    QStringLiteral("Error. Invalid note interval passed in ovNote spelling.");

inline void setSpelling(bool resflat, bool spellsimple) {
    ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), resflat);
    ovPrefsLayer::setPrefBoolean(QStringLiteral("spellsimple"), spellsimple);
}

// Records every message box instead of showing it; starts from the default spelling.
class TheoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = platform::setMessageBoxHandler([this](const QString& m) { messages << m; });
        setSpelling(true, false);
    }
    void TearDown() override {
        platform::setMessageBoxHandler(previous);
        setSpelling(true, false);
    }

    QStringList messages;

private:
    platform::MessageBoxHandler previous;
};

// The lines of a data file, without comments ("# ...") and blank lines; "\r" stands for a carriage
// return.
inline QStringList dataLines(const char* name) {
    QFile file(QStringLiteral(ORVELLA_TEST_DATA "/theory/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read test data " << name;
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1String("# ")))
            continue;
        lines << QString(line).replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    }
    return lines;
}

inline QList<int> keysOf(const ovChord& chord) {
    QList<int> keys;
    for (const ovNotePtr& tone : chord.getNotesArray())
        keys << tone->getKey();
    return keys;
}

inline QStringList labelsOf(const ovChord& chord) {
    QStringList labels;
    for (const ovNotePtr& tone : chord.getNotesArray())
        labels << tone->getInterval();
    return labels;
}

// Lets a QString print readably in assertion messages (the carriage return made visible).
inline std::string shown(const QString& text) {
    return QString(text).replace(QLatin1Char('\r'), QStringLiteral("\\r")).toStdString();
}

// A chord and the spelling settings it is read under, for tables of cases.
struct SpelledChord {
    int root;
    const char* type;
    int inversion;
    bool resflat;
    bool simple;

    // Sets the spelling and builds the chord.
    ovChord make(int octave = 4) const {
        setSpelling(resflat, simple);
        return ovChord(root, QString::fromLatin1(type), inversion, octave);
    }
    std::string describe() const {
        return shown(QString::fromLatin1(type)) + " on " + std::to_string(root) + " by " +
               std::to_string(inversion) + (resflat ? " resflat" : " sharps") +
               (simple ? " simple" : " strict");
    }
};
