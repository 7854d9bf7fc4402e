#pragma once
// The program's scripting requests on the session bus: show a chord by root and type name
// (the old "shcd"), play the current chord ("plcd"), and open documents (how a second launch
// hands its documents over). Without a session bus the program runs without them.
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

namespace ovScripting {
inline const QString serviceName = QStringLiteral("org.orvella.Orvella");
inline const QString objectPath = QStringLiteral("/org/orvella/Orvella");
inline const QString interfaceName = QStringLiteral("org.orvella.Orvella");

// What a caller may hand over: far more than any real use, small enough that no call can
// tie up the program. Larger arguments are refused with an InvalidArgs error reply.
constexpr qsizetype maxDocuments = 1000;
constexpr qsizetype maxPathBytes = 4096;
constexpr qsizetype maxNameChars = 256;

// Empty when the list may be opened, else why not (for the error reply or the log).
QString checkDocumentList(const QStringList& paths);
} // namespace ovScripting

class ovScriptingInterface : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orvella.Orvella")
public:
    explicit ovScriptingInterface(QObject* parent = nullptr);

    // Registers the object and the name on the session bus; false (and a log line) when there
    // is no bus or the name is taken.
    bool publish();

public Q_SLOTS:
    // True when both texts were valid and the chord browser shows the chord.
    bool ShowChord(const QString& root, const QString& type);
    // Plays the browser's current chord; always true.
    bool PlayChord();
    // Absolute paths of documents to open; others are ignored. The reply goes out before any
    // document is opened, so a message box about one never holds the caller.
    void OpenDocuments(const QStringList& paths);
};
