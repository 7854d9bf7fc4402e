// The screen-reader questions the accessibility bridge is spared or answered in its place: calls
// that do not match what the bridge's introspection lists, a table's questions of places it
// lacks, offsets beyond a text, the word and sentence at an offset, and the calls the bridge
// answers wrongly or never.
#include "ReaderQuestions.h"
#include <QAccessible>
#include <QDBusMetaType>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTextEdit>
#include <climits>
#include <gtest/gtest.h>

namespace {

using ReaderQuestions::Question;
using ReaderQuestions::Signatures;
using ReaderQuestions::TextPiece;

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kTable = QStringLiteral("org.a11y.atspi.Table");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
// Has no excerpt below. It is used only in the offsets test, which needs no signatures.
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kApplication = QStringLiteral("org.a11y.atspi.Application");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Excerpts of what the bridge introspects, in its form: the interfaces one after the other.
const QString kAccessibleXml = QStringLiteral(
    R"xml(<interface name="org.a11y.atspi.Accessible">
    <property access="read" type="s" name="Name"/>
    <method name="GetChildAtIndex">
      <arg direction="in" type="i" name="index"/>
      <arg direction="out" type="(so)"/>
    </method>
    <method name="GetChildren"><arg direction="out" type="a(so)"/></method>
  </interface>)xml");
// A method's in arguments, put together, are the signature a call has to carry: row and column
// make "ii", an index makes "i", and GetSelectedRows takes "". The out arguments do not count
// towards it.
const QString kTableXml = QStringLiteral(
    R"xml(<interface name="org.a11y.atspi.Table">
    <property access="read" type="i" name="NRows"/>
    <method name="GetAccessibleAt">
      <arg direction="in" type="i" name="row"/><arg direction="in" type="i" name="column"/>
      <arg direction="out" type="(so)"/>
    </method>
    <method name="GetRowExtentAt">
      <arg direction="in" type="i" name="row"/><arg direction="in" type="i" name="column"/>
      <arg direction="out" type="i"/>
    </method>
    <method name="GetColumnExtentAt">
      <arg direction="in" type="i" name="row"/><arg direction="in" type="i" name="column"/>
      <arg direction="out" type="i"/>
    </method>
    <method name="IsSelected">
      <arg direction="in" type="i" name="row"/><arg direction="in" type="i" name="column"/>
      <arg direction="out" type="b"/>
    </method>
    <method name="IsRowSelected">
      <arg direction="in" type="i" name="row"/><arg direction="out" type="b"/>
    </method>
    <method name="GetRowAtIndex">
      <arg direction="in" type="i" name="index"/><arg direction="out" type="i"/>
    </method>
    <method name="GetColumnAtIndex">
      <arg direction="in" type="i" name="index"/><arg direction="out" type="i"/>
    </method>
    <method name="GetRowColumnExtentsAtIndex">
      <arg direction="in" type="i" name="index"/><arg direction="out" type="b"/>
    </method>
    <method name="GetSelectedRows"><arg direction="out" type="ai"/></method>
  </interface>)xml");
// The extents' coordinate type comes after their out arguments, as the bridge lists it.
const QString kTextXml = QStringLiteral(
    R"xml(<interface name="org.a11y.atspi.Text">
    <property access="read" type="i" name="CaretOffset"/>
    <method name="GetCharacterExtents">
      <arg direction="in" type="i" name="offset"/>
      <arg direction="out" type="i" name="x"/><arg direction="out" type="i" name="y"/>
      <arg direction="in" type="u" name="coordType"/>
    </method>
  </interface>)xml");
// CurrentValue can be written, while CaretOffset in the text excerpt is read only. The two rows
// that set a property rest on this difference.
const QString kValueXml = QStringLiteral(
    R"xml(<interface name="org.a11y.atspi.Value">
    <property access="read" type="d" name="MaximumValue"/>
    <property access="readwrite" type="d" name="CurrentValue"/>
    <method name="SetCurrentValue"><arg direction="in" type="d" name="value"/></method>
  </interface>)xml");
// Id can be written as a property, but no SetId method is listed, so a call of that name has to be
// refused.
const QString kApplicationXml = QStringLiteral(
    R"xml(<interface name="org.a11y.atspi.Application">
    <property access="readwrite" type="i" name="Id"/>
    <method name="GetLocale">
      <arg direction="in" type="u" name="lctype"/><arg direction="out" type="s"/>
    </method>
  </interface>)xml");

// D-Bus carries an argument of type "v" as a QDBusVariant, so a value to be set is wrapped in one
// before it goes into the argument list.
QDBusVariant boxed(const QVariant& v) {
    return QDBusVariant(v);
}

// Each row puts one question to refusal(), which gives a reason for a question to be kept from the
// bridge and nothing for one that may pass. The signatures decide whether the call is a listed
// one; the object asked supplies the bounds of a table. That is why a button can stand in for a
// text field or a slider here.
TEST(ReaderQuestions, OnlyCallsThatMatchTheIntrospectionReachTheBridge) {
    QListWidget list;
    // Two items make rows 0 and 1 in the single column 0, and children 0 and 1. The rows below
    // step just past these limits.
    list.addItems({"Song", "Tune"});
    QPushButton button(QStringLiteral("Play"));
    QAccessibleInterface* listFace = QAccessible::queryAccessibleInterface(&list);
    QAccessibleInterface* buttonFace = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(listFace, nullptr);
    // Asserted because the interface is used directly to fetch the item below.
    ASSERT_NE(listFace->tableInterface(), nullptr);
    ASSERT_NE(buttonFace, nullptr);
    QAccessibleInterface* item = listFace->tableInterface()->cellAt(0, 0);
    ASSERT_NE(item, nullptr);

    // One set for each kind of object, joined from the excerpts of the interfaces it has. A list
    // item has no table interface, which is how a table question to it gets refused. The rows keep
    // references to these sets, so they have to live as long as the rows.
    const Signatures ofList = Signatures::of(kAccessibleXml + kTableXml);
    const Signatures ofItem = Signatures::of(kAccessibleXml);
    const Signatures ofField = Signatures::of(kAccessibleXml + kTextXml);
    const Signatures ofSlider = Signatures::of(kAccessibleXml + kValueXml);
    const Signatures ofRoot = Signatures::of(kAccessibleXml + kApplicationXml);
    // Not every number out of range is refused. With two items, GetRowColumnExtentsAtIndex for
    // child 2 is stopped, but GetRowAtIndex for 7 and IsRowSelected for 9 pass. The range is held
    // only for the calls whose rows expect false; a wrong signature is refused whatever the
    // numbers are.
    struct Row {
        const char* what;
        QString interface;
        const char* member;
        const char* signature;
        QVariantList arguments;
        const Signatures& signatures;
        QAccessibleInterface* asked;
        // True when the question may go on to the bridge, which is when refusal() returns no
        // value.
        bool passes;
    } rows[] = {
        // Table questions, by place and by number.
        {"a cell the list has", kTable, "IsSelected", "ii", {1, 0}, ofList, listFace, true},
        {"the row after the last", kTable, "IsSelected", "ii", {2, 0}, ofList, listFace, false},
        {"a column the list lacks",
         kTable,
         "GetRowExtentAt",
         "ii",
         {0, 1},
         ofList,
         listFace,
         false},
        {"row -1", kTable, "GetColumnExtentAt", "ii", {-1, 0}, ofList, listFace, false},
        {"the last child by number",
         kTable,
         "GetRowColumnExtentsAtIndex",
         "i",
         {1},
         ofList,
         listFace,
         true},
        {"a child beyond", kTable, "GetRowColumnExtentsAtIndex", "i", {2}, ofList, listFace, false},
        {"a negative child",
         kTable,
         "GetRowColumnExtentsAtIndex",
         "i",
         {-1},
         ofList,
         listFace,
         false},
        {"a child by number", kTable, "GetRowAtIndex", "i", {7}, ofList, listFace, true},
        {"a row beyond, looked at by the bridge",
         kTable,
         "IsRowSelected",
         "i",
         {9},
         ofList,
         listFace,
         true},
        {"a place the bridge checks itself",
         kTable,
         "GetAccessibleAt",
         "ii",
         {9, 9},
         ofList,
         listFace,
         true},
        {"a count", kTable, "GetSelectedRows", "", {}, ofList, listFace, true},
        {"a table question of a list item", kTable, "GetSelectedRows", "", {}, ofItem, item, false},
        {"a table question of a button",
         kTable,
         "IsSelected",
         "ii",
         {0, 0},
         ofItem,
         buttonFace,
         false},
        // Arguments that are not those listed.
        {"no arguments", kTable, "IsSelected", "", {}, ofList, listFace, false},
        {"one of two arguments", kTable, "GetRowExtentAt", "i", {0}, ofList, listFace, false},
        {"a child without its number", kTable, "GetColumnAtIndex", "", {}, ofList, listFace, false},
        {"a text where a number belongs",
         kTable,
         "IsSelected",
         "si",
         {"1", 0},
         ofList,
         listFace,
         false},
        {"a child at a number", kAccessible, "GetChildAtIndex", "i", {0}, ofList, listFace, true},
        {"a child at no number", kAccessible, "GetChildAtIndex", "", {}, ofList, listFace, false},
        {"in arguments on both sides of out ones",
         kText,
         "GetCharacterExtents",
         "iu",
         {0, 0u},
         ofField,
         buttonFace,
         true},
        {"an argument short of them",
         kText,
         "GetCharacterExtents",
         "i",
         {0},
         ofField,
         buttonFace,
         false},
        {"a value of the right type",
         kValue,
         "SetCurrentValue",
         "d",
         {2.0},
         ofSlider,
         buttonFace,
         true},
        {"a value of no type", kValue, "SetCurrentValue", "", {}, ofSlider, buttonFace, false},
        {"a text question of an object without text",
         kText,
         "GetCharacterExtents",
         "iu",
         {0, 0u},
         ofItem,
         item,
         false},
        // Methods the introspection does not list.
        {"the interfaces, answered though not listed",
         kAccessible,
         "GetInterfaces",
         "",
         {},
         ofItem,
         item,
         true},
        {"the interfaces with an argument",
         kAccessible,
         "GetInterfaces",
         "i",
         {0},
         ofItem,
         item,
         false},
        {"a setter called as a method", kApplication, "SetId", "", {}, ofRoot, listFace, false},
        {"a method of no interface of the bridge's",
         QStringLiteral("org.a11y.atspi.Collection"),
         "GetMatches",
         "",
         {},
         ofItem,
         item,
         true},
        // Properties, by what the introspection says of them.
        {"a table's property", kProperties, "Get", "ss", {kTable, "NRows"}, ofList, listFace, true},
        {"a table's property of a list item",
         kProperties,
         "Get",
         "ss",
         {kTable, "NRows"},
         ofItem,
         item,
         false},
        {"a table question as a property",
         kProperties,
         "Get",
         "ss",
         {kTable, "RowExtentAt"},
         ofList,
         listFace,
         false},
        {"another property of a list item",
         kProperties,
         "Get",
         "ss",
         {kAccessible, "Name"},
         ofItem,
         item,
         true},
        {"a property set that can be",
         kProperties,
         "Set",
         "ssv",
         {kValue, "CurrentValue", QVariant::fromValue(boxed(2.0))},
         ofSlider,
         buttonFace,
         true},
        {"a property set that is read only",
         kProperties,
         "Set",
         "ssv",
         {kText, "CaretOffset", QVariant::fromValue(boxed(0))},
         ofField,
         buttonFace,
         false},
        {"a property without its name", kProperties, "Get", "s", {kTable}, ofList, listFace, false},
        {"a property question without arguments", kProperties, "Get", "", {}, ofItem, item, false},
        {"a property set without its value",
         kProperties,
         "Set",
         "ss",
         {kAccessible, "Name"},
         ofItem,
         item,
         false},
        {"all properties at once", kProperties, "GetAll", "s", {kAccessible}, ofItem, item, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Question question{r.interface, QString::fromLatin1(r.member),
                                QString::fromLatin1(r.signature), r.arguments};
        const std::optional<QString> refusal =
            ReaderQuestions::refusal(question, r.signatures, r.asked);
        // The reason is printed for a question that was refused but should have passed. In the
        // opposite case there is no reason to print, and the row's name from the trace has to do.
        EXPECT_EQ(!refusal.has_value(), r.passes) << refusal.value_or(QString()).toStdString();
    }
}

// Offsets and lengths beyond a text are read as its ends, so that no question walks or makes a
// text of billions of characters.
TEST(ReaderQuestions, OffsetsBeyondTheTextAreReadAsItsEnds) {
    // Four characters, so the offsets run from 0 to 4, where 4 is the place after the last one.
    QLineEdit field(QStringLiteral("Walk"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(face, nullptr);
    // `arguments` is what a reader sends and `read` is what it is taken to mean. An offset of 99
    // becomes 4 and one of -5 becomes 0, but an end of -1 is kept as it is, while -2 becomes 0.
    // SetSelection's first number is the selection's and not an offset, so 7 stays. InsertText's
    // length is held to the inserted text: "ab" with -3 gives 0, and an empty text with INT_MAX
    // gives 0. Contains asks about a point, not a text, and is left alone.
    struct Row {
        QString interface;
        const char* member;
        QVariantList arguments;
        QVariantList read;
    } rows[] = {
        {kText, "GetRangeExtents", {INT_MIN, 0, 0u}, {0, 0, 0u}},
        {kText, "GetRangeExtents", {0, INT_MAX, 0u}, {0, 4, 0u}},
        {kText, "GetRangeExtents", {1, -1, 0u}, {1, -1, 0u}},
        {kText, "GetText", {2, 99}, {2, 4}},
        {kText, "GetText", {-5, -2}, {0, 0}},
        {kText, "GetTextAtOffset", {INT_MAX, 1u}, {4, 1u}},
        {kText, "SetSelection", {7, -5, 9}, {7, 0, 4}},
        {kText, "GetCharacterExtents", {INT_MIN, 1u}, {0, 1u}},
        {kEditableText, "InsertText", {0, "", INT_MAX}, {0, "", 0}},
        {kEditableText, "InsertText", {99, "ab", 1}, {4, "ab", 1}},
        {kEditableText, "InsertText", {2, "ab", -3}, {2, "ab", 0}},
        {kEditableText, "DeleteText", {3, INT_MAX}, {3, 4}},
        {QStringLiteral("org.a11y.atspi.Component"),
         "Contains",
         {INT_MIN, INT_MAX, 0u},
         {INT_MIN, INT_MAX, 0u}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.member) + " " +
                     QVariant(r.arguments).toStringList().join(',').toStdString());
        // The signature is left empty, so withinText() has to find the offsets by interface and
        // member name alone.
        const Question question{r.interface, QString::fromLatin1(r.member), QString(), r.arguments};
        // The whole list is compared, so arguments that are not offsets have to come back
        // unchanged and in their places.
        EXPECT_EQ(ReaderQuestions::withinText(question, face), r.read);
    }
}

// An offset inside a word or at its start gives that word. On a space or a slash it gives the next
// word, and with no word after it, the last one before. So in "Walk foo" offset 4, the space,
// gives "foo", but in "Walk/" offset 4 gives "Walk". Offsets outside the text count as its ends.
TEST(ReaderQuestions, TheWordAtAnOffsetIsItsOwnOrTheNextOne) {
    struct Row {
        const char* text;
        int offset;
        // The text with its start and its end, where the end is the place after the last
        // character: "foo" in "Walk foo" is 5 to 8. A text without any word gives an empty piece.
        TextPiece word;
    } rows[] = {
        {" Walk", 0, {"Walk", 1, 5}},
        {"/Walk", 0, {"Walk", 1, 5}},
        {"/Walk", 5, {"Walk", 1, 5}},
        {"Walk", 0, {"Walk", 0, 4}},
        {"Walk", 2, {"Walk", 0, 4}},
        {"Walk", 4, {"Walk", 0, 4}},
        {"Walk/", 4, {"Walk", 0, 4}},
        {"Walk foo", 4, {"foo", 5, 8}},
        {"Walk foo", 8, {"foo", 5, 8}},
        {"/home/ann/out.pdf", 0, {"home", 1, 5}},
        {"/home/ann/out.pdf", 6, {"ann", 6, 9}},
        {"97 bpm", 1, {"97", 0, 2}},
        {"Dobrý večer", 7, {"večer", 6, 11}},
        {"Walk", -3, {"Walk", 0, 4}},
        {"Walk", 99, {"Walk", 0, 4}},
        {"/", 0, {}},
        {"  ", 1, {}},
        {"", 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " at " + std::to_string(r.offset));
        // Decoded first because the positions count characters and not bytes: "večer" starts at 6,
        // although the accented letter before it takes two bytes in UTF-8.
        EXPECT_EQ(ReaderQuestions::wordAt(QString::fromUtf8(r.text), r.offset), r.word);
    }
}

// Sentences lie end to end and leave no gap: the space after "One." belongs to the first, so that
// one ends at 5 where "Two." begins. The end of the text belongs to the last sentence. A leading
// space stays in the piece, unlike with words.
TEST(ReaderQuestions, TheSentenceAtAnOffsetIsTheOneItStandsIn) {
    struct Row {
        const char* text;
        int offset;
        TextPiece sentence;
    } rows[] = {
        {"One. Two.", 0, {"One. ", 0, 5}}, {"One. Two.", 6, {"Two.", 5, 9}},
        {"One. Two.", 9, {"Two.", 5, 9}},  {" Walk", 0, {" Walk", 0, 5}},
        {" Walk", 5, {" Walk", 0, 5}},     {"", 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " at " + std::to_string(r.offset));
        EXPECT_EQ(ReaderQuestions::sentenceAt(QString::fromUtf8(r.text), r.offset), r.sentence);
    }
}

// The questions answered in the bridge's place, as a reader reads the answer.
TEST(ReaderQuestions, TheQuestionsTheBridgeAnswersWronglyOrNeverAreAnsweredHere) {
    // The space at the front puts offset 0 outside the word, so the right answer starts at 1 and
    // not at the offset asked. The text is five characters long, and 5 is its end.
    QLineEdit field(QStringLiteral(" Walk"));
    QLineEdit secret(QStringLiteral("code word"));
    // Makes the field hide its text. A question for a word of it must then be answered without any
    // of that text.
    secret.setEchoMode(QLineEdit::Password);
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 5);
    QAccessibleInterface* fieldFace = QAccessible::queryAccessibleInterface(&field);
    QAccessibleInterface* secretFace = QAccessible::queryAccessibleInterface(&secret);
    QAccessibleInterface* sliderFace = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_TRUE(fieldFace && secretFace && sliderFace);
    const auto answer = [](const QString& interface, const char* member,
                           const QVariantList& arguments, QAccessibleInterface* asked) {
        // The result has three states. No value leaves the question to the bridge, a filled list
        // holds the reply's values in order, and an empty list means it was dealt with here and
        // the reply carries nothing.
        return ReaderQuestions::answer(
            Question{interface, QString::fromLatin1(member), QString(), arguments}, asked);
    };

    // Both numbers ask for a word and have to give the same one. 3, used below, asks for a
    // sentence.
    for (const uint boundary : {1u, 2u})
        EXPECT_EQ(answer(kText, "GetTextAtOffset", {0, boundary}, fieldFace),
                  (QVariantList{"Walk", 1, 5}))
            << boundary;
    EXPECT_EQ(answer(kText, "GetTextAtOffset", {5, 3u}, fieldFace), (QVariantList{" Walk", 0, 5}));
    // An empty text with -1 for both ends is a reply in its own right. Returning no value instead
    // would hand the question on to the bridge.
    EXPECT_EQ(answer(kText, "GetTextAtOffset", {0, 1u}, secretFace), (QVariantList{"", -1, -1}));
    // Characters and lines the bridge answers itself.
    EXPECT_FALSE(answer(kText, "GetTextAtOffset", {0, 0u}, fieldFace).has_value());
    EXPECT_FALSE(answer(kText, "GetTextAtOffset", {0, 5u}, fieldFace).has_value());

    const std::optional<QVariantList> ranges =
        answer(kText, "GetBoundedRanges", {0, 0, 10, 10, 0u, 0u, 0u}, fieldFace);
    // Asserted, as is the size, because the first value is read next.
    ASSERT_TRUE(ranges.has_value());
    ASSERT_EQ(ranges->size(), 1);
    // Checks the D-Bus type of the value and not its contents: an array of structures, each with
    // two integers, a string and a variant. The type has to be right even when the array is empty.
    EXPECT_STREQ(QDBusMetaType::typeToSignature(ranges->at(0).metaType()), "a(iisv)");

    // A line edit's characters, which have no attributes, are runs of their own; the end of the
    // text, and a text with runs of its own, are left to the bridge.
    for (const int offset : {0, 4}) {
        // Both members get the same reply: the attributes, then the start and end of the run.
        for (const char* member : {"GetAttributeRun", "GetAttributes"}) {
            // In " Walk" offset 4 is the last character, so its run is 4 to 5. The end of a run is
            // again the place after it.
            const std::optional<QVariantList> run = answer(kText, member, {offset}, fieldFace);
            ASSERT_TRUE(run.has_value()) << member << " " << offset;
            ASSERT_EQ(run->size(), 3);
            EXPECT_STREQ(QDBusMetaType::typeToSignature(run->at(0).metaType()), "a{ss}");
            // mid(1) drops the attributes, whose type was checked above, and leaves the two
            // offsets.
            EXPECT_EQ(run->mid(1), (QVariantList{offset, offset + 1})) << member;
        }
    }
    // Offset 5 is the end of " Walk", where no character stands that could be a run.
    EXPECT_FALSE(answer(kText, "GetAttributeRun", {5, false}, fieldFace).has_value());
    QTextEdit rich;
    // Two runs, bold from 0 to 2 and plain from 2 to 4. Answering with a single character, as for
    // the line edit, would break up the bold one.
    rich.setHtml(QStringLiteral("<b>Wa</b>lk"));
    QAccessibleInterface* richFace = QAccessible::queryAccessibleInterface(&rich);
    // The text interface is asserted too, so that the missing answer below can't come from an
    // object that has no text.
    ASSERT_TRUE(richFace && richFace->textInterface());
    EXPECT_FALSE(answer(kText, "GetAttributeRun", {0, false}, richFace).has_value());

    // An empty list and not a missing value: the call has been carried out and its reply has no
    // values.
    EXPECT_EQ(answer(kValue, "SetCurrentValue", {3.0}, sliderFace), QVariantList{});
    // answer() does more than look things up: it has moved the slider itself. A question answered
    // here must therefore not go to the bridge as well. The 3 lies within the range of 0 to 5 set
    // above.
    EXPECT_EQ(slider.value(), 3);

    // An end of -1 stays the bridge's to read, in line with withinText(), which does not change
    // it.
    EXPECT_FALSE(answer(kText, "GetText", {0, -1}, fieldFace).has_value());
    // Decided from the question alone, without the object asked. Setting the application's Id is
    // such a case; setting a slider's value through the same interface is not.
    EXPECT_TRUE(ReaderQuestions::bridgeLeavesUnanswered(
        Question{kProperties, "Set", "ssv", {kApplication, "Id", QVariant::fromValue(boxed(7))}}));
    EXPECT_FALSE(ReaderQuestions::bridgeLeavesUnanswered(
        Question{kProperties, "Set", "ssv", {kValue, "CurrentValue", 1.0}}));
}

// Where the bridge takes a column header's number for its column, it is right for a table whose
// headers come first, and the answer is left to it.
TEST(ReaderQuestions, AHeaderFirstTableKeepsTheBridgesAnswers) {
    QTableWidget table(2, 3);
    // Leaves the column headers as the only ones showing.
    table.verticalHeader()->hide();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&table);
    ASSERT_NE(face, nullptr);
    // Goes from one below the first child to one past the last, so numbers that belong to no child
    // are left to the bridge too, as are those of headers and cells.
    for (int index = -1; index < face->childCount() + 1; ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(
            ReaderQuestions::answer(Question{kTable, "GetColumnAtIndex", "i", {index}}, face)
                .has_value());
    }
}

} // namespace
