#pragma once
// Every translatable text of the interface. Each function looks up "LanguageStuff." followed by
// its own name in the translation table of the user's language and falls back to its English
// default. Translations are plain key=value files (resources/strings/<language>.strings).
#include <QHash>
#include <QLocale>
#include <QString>

namespace LanguageStuff {

QString lPlay();
QString lPreferences();
QString lPreferencesMenu();
QString lInstrument();
QString lNoteLength();
QString lSecond();
QString lSeconds();
QString lVolume();
QString lMethod();
QString lLoud();
QString lQuiet();
QString lPlayNormally();
QString lArpeg();
QString lRandomChord();
QString lThenPlayChord();
QString lIgnore();
QString lDownload();
QString lNewOVAvail();
QString lMetro();
QString lCheckNow();
QString lReverseLookup();
QString lProgressions();
QString lInstall();
QString lExportAsOrvella();
QString lExport();
QString lExportAsMidi();
QString lExportAsMusicXML();
QString lExportAsPlainText();
QString lExportProgression();
QString lRed();
QString lOrange();
QString lYellow();
QString lBlue();
QString lPurple();
QString lGraphite();
QString lInvert();
QString lExamplePrompt();
QString lNext();
QString lPrevious();
QString lButFirst();
QString lFinish();
QString lOKAllSet();
QString lChordInfo();
// The line under release notes cut short; %L1 stands for the number of characters left out.
QString lNotesLeftOut();

// The localised-string lookup behind the functions: the text stored for key in the loaded
// table, or defaultText when the table has none.
QString lookup(const QString& key, const QString& defaultText);

// Parses one translation file: UTF-8 lines "key=value"; blank lines and lines starting with '#'
// are skipped; in a value "\n" stands for a line feed, "\r" for a carriage return and "\\" for
// a backslash. Malformed lines are skipped.
QHash<QString, QString> parseTable(const QByteArray& text);

// Loads the table for the locale from the folders, later folders overriding earlier ones:
// "<lang>_<COUNTRY>.strings" over "<lang>.strings". Nothing found gives an empty table.
QHash<QString, QString> loadTable(const QStringList& folders, const QLocale& locale);

// Replaces the table the lookup uses (the program loads the system locale's on first use).
void setTable(QHash<QString, QString> table);

// The folders searched at start-up: the compiled-in strings, then the installed ones.
QStringList defaultFolders();

} // namespace LanguageStuff
