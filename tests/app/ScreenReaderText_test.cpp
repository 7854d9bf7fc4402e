// What a screen reader asks of the program's text fields and other objects, asked as it asks it
// on the accessibility bus: the word at the caret, in the program's fields and in the toolkit's
// print and page dialogs; every question with fewer arguments than it takes; offsets and
// lengths far beyond a text; and the calls the platform's bridge took wrongly or never
// answered. Each gets an answer, and the program goes on answering its own bus at once.
#include "ScreenReaderFixture.h"
#include <QXmlStreamReader>
#include <algorithm>

namespace {

using namespace reader;
// These join the interface names from the reader namespace; they are the ones only the tests here
// ask for.
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kApplication = QStringLiteral("org.a11y.atspi.Application");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// The word boundaries of the bus: a word with what follows it, and with what comes before.
constexpr uint kWordStart = 1, kWordEnd = 2, kSentenceStart = 3;

// One answer to a question about text: the characters and their range, with end exclusive. The
// offsets stay at -1 when only the text is given, which is also what the bridge is expected to
// answer where there is no word.
struct Word {
    QString text;
    int start = -1, end = -1;
    // Compares the text and both offsets, so the right word at the wrong place still fails.
    bool operator==(const Word&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a Word when a comparison
// fails; without it the message would show raw bytes.
void PrintTo(const Word& w, std::ostream* os) {
    *os << '"' << w.text.toStdString() << "\" " << w.start << ".." << w.end;
}

// Each test gets a freshly started program with a two-chord song open and the path of its Title
// field at hand. The tests ask through call(), which records in lost that a question got no reply,
// and they end by checking that the program still answers its own bus and then that it quits. That
// order matters, since the second check ends the program.
class ReaderQuestionsOnTheBus : public ScreenReaderFixture {
protected:
    void SetUp() override {
        ScreenReaderFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be looked for here before anything is launched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Written before the launch, so that the program starts with the first-run questions
        // already answered.
        writeSettledPrefs();
        // The assertions inside launch() leave only launch(), hence the wrapper that stops SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(launch({writeSheet("{title: Song}\n[C]one [Am]two\n")}));
        // The fields may appear on the bus some time after the program does. The condition also
        // stores the path it finds, so title is set once the wait succeeds.
        ASSERT_TRUE(waitFor([&] { return !(title = field("Title")).isEmpty(); }, 90000))
            << "the editor's fields are not on the bus";
    }

    // The editor's text field of that name.
    QString field(const QString& wanted) {
        // Asking for the Text interface first keeps out other objects of the same name, such as a
        // label. The result is empty if no field matches.
        return find([&](const QString& path) {
            return interfaces(path).contains(kText) && name(path) == wanted;
        });
    }

    // The browser's Octaves slider, an object with a value.
    QString octavesSlider() {
        return find([&](const QString& path) {
            return name(path) == QLatin1String("Octaves") && interfaces(path).contains(kValue);
        });
    }

    // Asks for the text around an offset, which may lie outside the text. The boundary is one of
    // the constants above.
    Word textAt(const QString& path, int offset, uint boundary) {
        const QDBusMessage reply =
            call(path, kText, QStringLiteral("GetTextAtOffset"), {offset, boundary});
        // The error goes into the text and the offsets stay at -1, so a failed comparison prints
        // the reason.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {QStringLiteral("no answer: ") + reply.errorMessage()};
        return {reply.arguments().value(0).toString(), reply.arguments().value(1).toInt(),
                reply.arguments().value(2).toInt()};
    }

    // The methods the object's introspection lists, with the types of their arguments, and its
    // properties with whether they can be set.
    struct Listed {
        // The types are D-Bus signatures, one for each argument the caller passes, so the size of
        // the list is the number of arguments the method takes.
        QList<std::tuple<QString, QString, QStringList>> methods; // interface, name, types
        QList<std::tuple<QString, QString, bool>> properties;     // interface, name, writable
    };
    // Reads the introspection XML in document order. The interface name is remembered from its
    // start tag and applied to the elements after it, and an argument is added to the method
    // listed last. An empty or broken document ends the loop with whatever was found until then.
    Listed listed(const QString& path) {
        Listed found;
        QXmlStreamReader xml(call(path, kIntrospectable, QStringLiteral("Introspect"))
                                 .arguments()
                                 .value(0)
                                 .toString());
        QString interface;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QString name = a.value(QLatin1String("name")).toString();
            if (xml.name() == QLatin1String("interface"))
                interface = name;
            // Only accessibility interfaces are kept, so standard ones such as Properties and
            // Introspectable are not put through the questions.
            if (!interface.startsWith(QLatin1String("org.a11y.atspi.")))
                continue;
            // An argument without a direction counts as one the caller passes, which is the
            // default for methods in D-Bus introspection.
            if (xml.name() == QLatin1String("method"))
                found.methods.append({interface, name, {}});
            else if (xml.name() == QLatin1String("arg") &&
                     a.value(QLatin1String("direction")) != QLatin1String("out") &&
                     !found.methods.isEmpty())
                std::get<2>(found.methods.last()) << a.value(QLatin1String("type")).toString();
            else if (xml.name() == QLatin1String("property"))
                found.properties.append(
                    {interface, name,
                     a.value(QLatin1String("access")) == QLatin1String("readwrite")});
        }
        return found;
    }

    // Gives a value of the right D-Bus type, so that a call built from it is wrong only in the
    // number of its arguments. A type missing from the table gets the integer 0. A variant has to
    // be wrapped in QDBusVariant to travel as one.
    static QVariant sample(const QString& type) {
        static const QHash<QString, QVariant> samples = {
            {"i", 0},   {"u", 0u},    {"s", QString()},
            {"d", 0.0}, {"b", false}, {"v", QVariant::fromValue(QDBusVariant(0))}};
        return samples.value(type, 0);
    }

    // The object path of the Title field, filled in by SetUp.
    QString title;
};

// The rows put the offset on a separator, on a word, at the end of the text and beyond it. An
// offset on a separator gives the next word if there is one, so "Walk on" at 4 gives "on" at 5..7,
// and otherwise the word before, so "Walk/" at 5 gives "Walk" at 0..4. An offset of 99 is answered
// as if it were at the end, and a text of separators alone gives an empty word at -1..-1.
TEST_F(ReaderQuestionsOnTheBus, TheWordAtTheCaretIsAnsweredInTheEditorsFields) {
    struct Row {
        const char* text;
        int offset;
        uint boundary;
        Word answer;
    } rows[] = {
        {" Walk", 0, kWordStart, {"Walk", 1, 5}},
        {" Walk", 0, kWordEnd, {"Walk", 1, 5}},
        {"/Walk", 0, kWordStart, {"Walk", 1, 5}},
        {"/Walk", 1, kWordEnd, {"Walk", 1, 5}},
        {"Walk", 0, kWordStart, {"Walk", 0, 4}},
        {"Walk", 4, kWordStart, {"Walk", 0, 4}},
        {"Walk", 4, kWordEnd, {"Walk", 0, 4}},
        {"Walk/", 5, kWordStart, {"Walk", 0, 4}},
        {"Walk on", 4, kWordStart, {"on", 5, 7}},
        {"Walk on", 99, kWordEnd, {"on", 5, 7}},
        {"Walk on.", 8, kSentenceStart, {"Walk on.", 0, 8}},
        {"/", 0, kWordStart, {"", -1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << '"' << r.text << "\" at " << r.offset << ", boundary " << r.boundary);
        call(title, kEditableText, QStringLiteral("SetTextContents"), {QString::fromUtf8(r.text)});
        // The reply to SetTextContents is not looked at; reading the text back shows that the
        // question below is asked of this row's text and not of the previous one's.
        ASSERT_EQ(text(title), QString::fromUtf8(r.text));
        EXPECT_EQ(textAt(title, r.offset, r.boundary), r.answer);
        // Once a call has gone unanswered, each further one could block for its full ten seconds,
        // so the test stops here.
        ASSERT_FALSE(lost);
    }
    EXPECT_TRUE(answersItsOwnBus());
    EXPECT_TRUE(quitsOnSigterm(program));
}

// The toolkit's dialogs hold fields of their own, such as the print dialog's output file,
// which begins with "/" and ends with a word.
TEST_F(ReaderQuestionsOnTheBus, TheWordAtTheCaretIsAnsweredInThePrintDialog) {
    // The message about missing sound has to be out of the way before the clicks and keys below
    // are sent.
    ASSERT_TRUE(display.answerTheSoundMessage()) << "no message that there is no sound";
    // More than one object can be called "Song"; leaving out fillers and objects with text picks
    // the entry in the list.
    const QString listed = find([&](const QString& path) {
        return role(path) != Filler && name(path) == QLatin1String("Song") &&
               !interfaces(path).contains(kText);
    });
    ASSERT_FALSE(listed.isEmpty()) << "the progression is not listed";
    click(listed);
    const QString table = find([&](const QString& path) {
        return name(path) == QLatin1String("Chords") &&
               interfaces(path).contains(QStringLiteral("org.a11y.atspi.Table"));
    });
    // The sheet has two chords, C and Am, so two rows show that the click has opened this song.
    // Printing sooner could find no progression chosen.
    ASSERT_TRUE(waitFor([&] {
        return property(table, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("NRows"))
                   .toInt() == 2;
    })) << "the progression is not chosen";

    display.xdotool({"key", "ctrl+p"});
    QString output;
    ASSERT_TRUE(waitFor(
        [&] {
            // The field is recognised by its content, an absolute path, rather than by its name,
            // which belongs to the toolkit.
            output = find([&](const QString& path) {
                return interfaces(path).contains(kText) && text(path).startsWith('/');
            });
            // Ends the wait early when the program stops answering, instead of using up the full
            // 30 seconds.
            return !output.isEmpty() || lost;
        },
        30000))
        << "no output file field in the print dialog";
    const QString path = text(output);
    for (const uint boundary : {kWordStart, kWordEnd}) {
        SCOPED_TRACE(path.toStdString());
        // Offset 0 is on the leading "/", so the answer must be the word after it, starting at 1.
        // For "/home/song" that would be "home" at 1..5, and path.mid(1, 5 - 1) gives the same
        // four letters.
        const Word first = textAt(output, 0, boundary);
        EXPECT_EQ(first.start, 1);
        EXPECT_EQ(first.text, path.mid(1, first.end - 1));
        EXPECT_FALSE(first.text.isEmpty() || first.text.contains('/')) << first.text.toStdString();
        // The offset is one past the last character, where the caret stands at the end of a text.
        // The last word must still be found, and its exclusive end equals the length of the path.
        const Word last = textAt(output, int(path.size()), boundary);
        EXPECT_EQ(last.end, path.size());
        EXPECT_EQ(last.text, path.mid(last.start, last.end - last.start));
        EXPECT_FALSE(last.text.isEmpty() || last.text.contains('/')) << last.text.toStdString();
    }
    ASSERT_FALSE(lost);
    display.xdotool({"key", "Escape"});
    // The dialog counts as closed once its output field can no longer be reached from the root.
    EXPECT_TRUE(waitFor([&] {
        return find([&](const QString& p) { return p == output; }).isEmpty();
    })) << "the print dialog did not close";
    EXPECT_TRUE(answersItsOwnBus());
    EXPECT_TRUE(quitsOnSigterm(program));
}

// Every method the bridge lists, asked with fewer arguments than it takes, of objects of every
// kind: an error, and the program goes on. So does a property set that cannot be.
TEST_F(ReaderQuestionsOnTheBus, EveryQuestionWithTooFewArgumentsIsAnsweredWithAnError) {
    const QString octaves = octavesSlider();
    ASSERT_FALSE(octaves.isEmpty()) << "no Octaves slider";
    const QString button = find([&](const QString& p) { return role(p) == PushButton; });
    // The application itself, its first child, two text fields, a slider and a button, which offer
    // different sets of interfaces between them.
    const QStringList objects = {root,  children(root).value(0), title, field("Tempo"), octaves,
                                 button};
    for (const QString& of : objects) {
        SCOPED_TRACE(of.toStdString());
        // A search that finds nothing gives an empty path, which would otherwise be asked about as
        // if it were an object.
        ASSERT_FALSE(of.isEmpty());
        const Listed asked = listed(of);
        // With an empty list the loops below would pass without asking anything.
        ASSERT_FALSE(asked.methods.isEmpty());
        for (const auto& [interface, method, types] : asked.methods)
            for (qsizetype given = 0; given < types.size(); ++given) {
                // Holds the first arguments only. GetTextAtOffset, which takes an offset and a
                // boundary, is called with none and then with the offset alone; a method that
                // takes no arguments is not called at all.
                QVariantList arguments;
                for (qsizetype i = 0; i < given; ++i)
                    arguments << sample(types[i]);
                const QDBusMessage reply = call(of, interface, method, arguments);
                ASSERT_FALSE(lost) << method.toStdString() << " with " << given << " of "
                                   << types.size() << " arguments";
                // An error reply is an answer and is what is wanted here. The check above fails
                // only for the errors that call() takes to mean that nobody replied.
                EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage)
                    << method.toStdString() << " with " << given << " arguments";
            }
        for (const auto& [interface, property, writable] : asked.properties) {
            // Only the arrival of an answer matters, not the value. Writable properties are read
            // but not set, so the objects keep their state.
            call(of, kProperties, QStringLiteral("Get"), {interface, property});
            if (!writable) {
                EXPECT_EQ(call(of, kProperties, QStringLiteral("Set"),
                               {interface, property, QVariant::fromValue(QDBusVariant(0))})
                              .type(),
                          QDBusMessage::ErrorMessage)
                    << property.toStdString();
            }
            ASSERT_FALSE(lost) << property.toStdString();
        }
    }
    EXPECT_TRUE(answersItsOwnBus());
    EXPECT_TRUE(quitsOnSigterm(program));
}

// A reader that says a field's text gathers its runs of attributes, one after the other, and
// says the text they cover: the runs of a field cover every character of it.
TEST_F(ReaderQuestionsOnTheBus, TheRunsOfAttributesCoverTheWholeText) {
    for (const QString& wanted : {QStringLiteral("Title"), QStringLiteral("Tempo")}) {
        SCOPED_TRACE(wanted.toStdString());
        const QString of = field(wanted);
        ASSERT_FALSE(of.isEmpty());
        const int count = text(of).size();
        // An empty text would skip the walk below and pass with 0 of 0 characters covered.
        ASSERT_GT(count, 1);
        for (const char* method : {"GetAttributeRun", "GetAttributes"}) {
            SCOPED_TRACE(method);
            int covered = 0;
            for (int offset = 0; offset < count;) {
                // GetAttributeRun takes a second argument, a flag; GetAttributes takes the offset
                // alone.
                const QVariantList args = QLatin1String(method) == QLatin1String("GetAttributes")
                                              ? QVariantList{offset}
                                              : QVariantList{offset, false};
                const QDBusMessage run = call(of, kText, QLatin1String(method), args);
                ASSERT_EQ(run.type(), QDBusMessage::ReplyMessage)
                    << run.errorMessage().toStdString();
                // The attributes come first in the reply, then the start and the exclusive end of
                // the run.
                const int start = intOf(run, 1), end = intOf(run, 2);
                // A run must contain the offset it was asked for. One that ends at or before it
                // would bring a reader back to the same place for ever, so the walk stops there.
                if (start > offset || end <= offset) {
                    ADD_FAILURE() << "the run at " << offset << " is " << start << ".." << end;
                    break;
                }
                covered = std::max(covered, end);
                // Continues where the run ended: a text of 4 with runs 0..2 and 2..4 is asked at 0
                // and at 2, and then covered is 4.
                offset = std::max(end, offset + 1);
            }
            // Equality also catches a run that reaches past the end of the text.
            EXPECT_EQ(covered, count);
        }
    }
    ASSERT_FALSE(lost);
    EXPECT_TRUE(answersItsOwnBus());
    EXPECT_TRUE(quitsOnSigterm(program));
}

// The calls the bridge took wrongly, walked for ever or left unanswered.
TEST_F(ReaderQuestionsOnTheBus, TheCallsTheBridgeTookWronglyAreAnswered) {
    const QString octaves = octavesSlider();
    ASSERT_FALSE(octaves.isEmpty()) << "no Octaves slider";
    // Reads the value afresh from the bus each time; a failed read gives 0.
    const auto current = [&] {
        return property(octaves, kValue, QStringLiteral("CurrentValue")).toDouble();
    };
    const double first = current();
    // One step away from the present value without going below zero: 4 becomes 3, and 0 becomes 1.
    const double other = first >= 1 ? first - 1 : first + 1;
    EXPECT_EQ(call(octaves, kValue, QStringLiteral("SetCurrentValue"), {other}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(current(), other);
    // The same value is now written through the standard Properties interface, which must work as
    // well as the method does, and this puts the slider back where it was.
    EXPECT_EQ(
        call(octaves, kProperties, QStringLiteral("Set"),
             {kValue, QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(first))})
            .type(),
        QDBusMessage::ReplyMessage);
    EXPECT_EQ(current(), first);
    ASSERT_FALSE(lost);

    const QString tempo = field("Tempo");
    ASSERT_FALSE(tempo.isEmpty());
    const QString shown = text(tempo);
    // The ranges reach far before the text, far beyond it, and to -1, the end that text() uses for
    // the whole text. Each must be answered with a rectangle of four numbers.
    for (const QVariantList& range :
         {QVariantList{INT_MIN, 0, 0u}, QVariantList{0, INT_MAX, 0u}, QVariantList{0, -1, 1u}}) {
        const QDBusMessage reply = call(tempo, kText, QStringLiteral("GetRangeExtents"), range);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().size(), 4);
        ASSERT_FALSE(lost);
    }
    // An empty text with a length beyond it inserts nothing.
    EXPECT_EQ(
        call(tempo, kEditableText, QStringLiteral("InsertText"), {0, QString(), INT_MAX}).type(),
        QDBusMessage::ReplyMessage);
    // The text is the one read before the extents were asked for, so neither those questions nor
    // the empty insertion may have altered it.
    EXPECT_EQ(text(tempo), shown);
    ASSERT_FALSE(lost);

    const QDBusMessage ranges =
        call(tempo, kText, QStringLiteral("GetBoundedRanges"), {0, 0, 1000, 1000, 0u, 0u, 0u});
    ASSERT_EQ(ranges.type(), QDBusMessage::ReplyMessage) << ranges.errorMessage().toStdString();
    // An array of structures, each with two integers, a string and a variant. The signature is
    // compared because a reader unpacks the reply by it.
    EXPECT_EQ(ranges.signature(), QStringLiteral("a(iisv)"));

    const QDBusMessage setId =
        call(root, kProperties, QStringLiteral("Set"),
             {kApplication, QStringLiteral("Id"), QVariant::fromValue(QDBusVariant(42))});
    ASSERT_EQ(setId.type(), QDBusMessage::ReplyMessage) << setId.errorMessage().toStdString();
    // Reading the number back shows that it was kept, and not merely that the call was accepted.
    EXPECT_EQ(property(root, kApplication, QStringLiteral("Id")).toInt(), 42);
    ASSERT_FALSE(lost);
    EXPECT_TRUE(answersItsOwnBus());
    EXPECT_TRUE(quitsOnSigterm(program));
}

} // namespace
