#pragma once
// A fast scanner for the plain XML that property-list files hold, with the token interface the
// reader uses. It accepts only text it can vouch for: well-formed XML 1.0 in UTF-16 made of
// elements, attributes, comments, the five predefined entities and character references, an
// XML declaration naming UTF-8 and a document-type line without an internal subset. On anything
// else (CDATA, processing instructions, other entities, raw carriage returns, non-ASCII names,
// any fault) it throws Declined, and the caller reads the text with QXmlStreamReader instead,
// which then decides. So the scanner changes how fast a file is read, never what is read.
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <vector>

class plst_XmlScanner {
public:
    struct Declined {};
    // The text of a token stays in place until the next character data is read.
    static constexpr bool kStableText = true;

    explicit plst_XmlScanner(QStringView text);
    // A scanner for one stretch of an element's content, starting at `from` inside an element
    // named `enclosing` that is already open. It reads the same tokens a scanner of the whole
    // text would read from there, as long as `from` is where one of those tokens begins.
    plst_XmlScanner(QStringView text, qsizetype from, QStringView enclosing);

    QXmlStreamReader::TokenType readNext();
    bool atEnd() const { return myAtEnd; }
    QStringView qualifiedName() const { return myName; }
    QStringView text() const { return myText; }
    bool isCDATA() const { return false; }
    QStringView processingInstructionData() const { return {}; }
    // The value of the current start tag's attribute of exactly that name ("" when absent).
    QString attribute(QLatin1StringView name) const;
    void skipCurrentElement();

    // Where the last token read begins, and where the next one will.
    qsizetype tokenStart() const { return myTokenStart; }
    qsizetype position() const { return myPos; }
    // Whether every element opened since the scanner was set inside its enclosing element has
    // been closed again.
    bool backAtEnclosingLevel() const { return myOpen.size() == 1 && !myPendingEnd; }
    // Carries on at `at`, where the content of the element open now has been read by others.
    void resumeAt(qsizetype at) { myPos = at; }

    bool hasError() const { return false; }
    QString errorString() const { return QString(); }
    qint64 lineNumber() const { return 0; }
    qint64 columnNumber() const { return 0; }

private:
    [[noreturn]] static void decline() { throw Declined{}; }
    QChar peek(qsizetype offset = 0) const {
        return myPos + offset < myEnd ? myData[myPos + offset] : QChar();
    }
    bool startsWith(QLatin1StringView s) const;
    void expect(QLatin1StringView s);
    bool skipSpace();
    QStringView name();
    QString quotedValue();
    QStringView literal();
    void reference(QString& out);
    void prolog();
    void comment();
    void doctype();
    QXmlStreamReader::TokenType startTag();
    QXmlStreamReader::TokenType endTag();
    QXmlStreamReader::TokenType characters();
    void epilog();

    const QChar* myData;
    qsizetype myPos = 0;
    qsizetype myTokenStart = 0;
    qsizetype myEnd;
    bool myAtEnd = false;
    bool myStarted = false;
    bool myRootDone = false;
    bool myPendingEnd = false;
    QStringView myName;
    QStringView myText;
    QString myDecoded;
    std::vector<QStringView> myOpen;
    std::vector<std::pair<QStringView, QString>> myAttributes;
};
