#pragma once
// Which screen-reader questions the platform's accessibility bridge may be given, and how. The
// bridge reads a call's arguments by position without counting them, takes offsets into a text
// as they come, takes the cell a table gives for a row and column without looking, answers some
// questions wrongly and a few never; such a question ends or freezes the program. So each call
// is held against the signature the bridge's own introspection gives for it and refused with an
// error where it does not match, offsets beyond a text are read as its ends, and the questions
// the bridge answers wrongly or never are answered here. Every other question goes to the
// bridge as it came.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QAccessibleInterface;

namespace ReaderQuestions {

// What the bridge says one object answers, read from its introspection: each method's
// argument signature and each property's access, by interface.
class Signatures {
public:
    // Parsed once for each distinct text: objects of the same kind share one.
    static Signatures of(const QString& introspection);

    enum class Access { None, Read, ReadWrite };

    bool hasInterface(const QString& interface) const { return interfaces.contains(interface); }
    // The signature of the method's arguments, or nothing where the method is not listed.
    std::optional<QString> method(const QString& interface, const QString& member) const;
    Access property(const QString& interface, const QString& name) const;

private:
    QHash<QString, QString> methods;   // "interface.member" -> argument signature
    QHash<QString, Access> properties; // "interface.name" -> access
    QStringList interfaces;
};

// One call as it came: the interface and member named, the signature of the arguments sent
// and the arguments.
struct Question {
    QString interface;
    QString member;
    QString signature;
    QVariantList arguments;
};

// Why the call to the object asked may not reach the bridge, or nothing when it may. asked is
// the object the call's path names, null where it names none; signatures are the asked
// object's.
std::optional<QString> refusal(const Question& question, const Signatures& signatures,
                               QAccessibleInterface* asked);

// The call's arguments as the bridge is to read them: offsets into the asked object's text
// within the text, -1 as the end of a range still meaning the end, and the length of a text
// to insert no longer than that text.
QVariantList withinText(const Question& question, QAccessibleInterface* asked);

// The reply in the bridge's place where the bridge would answer wrongly or not at all, done
// as the question asks; nothing where the bridge answers. The question's offsets are read
// within the text already.
std::optional<QVariantList> answer(const Question& question, QAccessibleInterface* asked);

// Whether the bridge does what the question asks but sends no reply, which is then sent
// after it.
bool bridgeLeavesUnanswered(const Question& question);

// A piece of a text with where it starts and ends; empty, at -1 and -1, where there is none.
struct TextPiece {
    QString text;
    int start = -1;
    int end = -1;
    bool operator==(const TextPiece&) const = default;
};

// The word at the offset, or where the offset stands between words or before the first, the
// next word; after the last word, the last word.
TextPiece wordAt(const QString& text, int offset);
// The sentence the offset stands in; at the end of the text, the last sentence.
TextPiece sentenceAt(const QString& text, int offset);

} // namespace ReaderQuestions
