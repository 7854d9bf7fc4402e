/*
 * Checks how a chord is stored as a property list dictionary, read back and cloned. The dictionary
 * holds only type, root, inversion and octave, so reading builds the tones anew, and a refused
 * inversion step is reported again. Tests compare the rebuilt chord with the original by its
 * values, keys and labels, once after a trip through the preference file. Damaged entries have to
 * end in an exception before any message box appears.
 */
#include "TheoryTestSupport.h"
#include "storage/plst_DictProperty.h"
#include "storage/plst_IntegerProperty.h"
#include "storage/plst_PropertyList.h"
#include "storage/plst_RealProperty.h"
#include "storage/plst_StringProperty.h"
#include <QTemporaryDir>
#include <typeinfo>

namespace {

// Leaves out "octavepos", the one entry a stored chord may lack; tests that need it add it
// themselves.
std::shared_ptr<plst_DictProperty> storedChord(const QString& type, int root, int inversion) {
    auto dict = std::make_shared<plst_DictProperty>();
    dict->Add(QStringLiteral("type"), type);
    dict->Add(QStringLiteral("root"), root);
    dict->Add(QStringLiteral("inversion"), inversion);
    return dict;
}

// Keys and labels are compared separately because equal keys can carry different interval names.
// The octave needs its own check, as it does not show in the keys.
void expectSameChord(const ovChord& actual, const ovChord& expected, const std::string& where) {
    EXPECT_EQ(shown(actual.getType()), shown(expected.getType())) << where;
    EXPECT_EQ(actual.getRoot(), expected.getRoot()) << where;
    EXPECT_EQ(actual.getInversion(), expected.getInversion()) << where;
    EXPECT_EQ(actual.getOctave(), expected.getOctave()) << where;
    EXPECT_EQ(keysOf(actual), keysOf(expected)) << where;
    EXPECT_EQ(labelsOf(actual), labelsOf(expected)) << where;
}

// Sets XDG_CONFIG_HOME to a fresh folder so that the preference file is the test's own.
class ScopedConfigHome {
public:
    ScopedConfigHome() : previous(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    // Runs before the members are destroyed, so the variable no longer points to the temporary
    // folder when that folder is deleted.
    ~ScopedConfigHome() {
        // qgetenv() gives an empty array for a variable that is not set, so empty is put back by
        // unsetting.
        if (previous.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previous);
    }
    bool isValid() const { return dir.isValid(); }

private:
    // Declared before the saved value and therefore ready when the constructor's body asks for its
    // path.
    QTemporaryDir dir;
    QByteArray previous;
};

} // namespace

class ChordDictionary : public TheoryTest {};

TEST_F(ChordDictionary, ToDictWritesTheFourEntriesInOrder) {
    const auto dict = ovChord(1, QStringLiteral("Major"), 0, 4).toDict();
    ASSERT_EQ(dict->Count(), 4);
    const QStringList keys = {"type", "root", "inversion", "octavepos"};
    const QStringList kinds = {"string", "integer", "integer", "integer"};
    const QStringList values = {"Major", "1", "0", "4"};
    for (int i = 0; i < 4; ++i) {
        // Dictionary positions count from 1, the expected lists from 0.
        EXPECT_EQ(dict->GetKey(i + 1), keys[i]);
        EXPECT_EQ(dict->GetItem(i + 1)->GetTypeAsString(), kinds[i]);
        EXPECT_EQ(dict->GetItemAsString(i + 1), values[i]);
    }
    const ovChord chord(7, QStringLiteral("Minor"), -2, 6);
    // Both temporaries live until the end of the statement, so different addresses prove separate
    // dictionaries. The next check asks the same of the nodes inside them.
    EXPECT_NE(chord.toDict().get(), chord.toDict().get());
    EXPECT_NE(chord.toDict()->GetItem(QStringLiteral("type")).get(),
              chord.toDict()->GetItem(QStringLiteral("type")).get());
}

TEST_F(ChordDictionary, ReadingWhatToDictWroteRebuildsTheSameChord) {
    const struct {
        int root;
        const char* type;
        int inversion;
        int octave;
    } cases[] = {{1, "Major", 0, 4},    {12, "13", 4, 2},     {1, "Major", -1, 5},
                 {5, "Minor 11", 2, 4}, {1, "aug 7\r", 1, 4}, {3, "nonsense", 0, 4},
                 {3, "nonsense", 5, 4}};
    for (const auto& c : cases) {
        const ovChord original(c.root, QString::fromLatin1(c.type), c.inversion, c.octave);
        // Drops what building the original reported, so that only the messages of reading it back
        // are counted.
        messages.clear();
        const ovChord copy(original.toDict());
        expectSameChord(copy, original, c.type);
        // Turning C major down would take a tone below the first key. That step is refused while
        // the copy is built too, hence one message; the other cases stay silent.
        EXPECT_EQ(messages.size(), c.inversion == -1 ? 1 : 0) << c.type;
        const auto again = copy.toDict();
        EXPECT_EQ(again->GetItemAsString(QStringLiteral("type")), QString::fromLatin1(c.type));
        EXPECT_EQ(again->GetItemAsString(QStringLiteral("inversion")),
                  QString::number(c.inversion));
    }
}

TEST_F(ChordDictionary, OctaveDefaultsToFourAndNeverMovesKeys) {
    const ovChord withoutOctave(storedChord(QStringLiteral("Major"), 1, 0));
    EXPECT_EQ(withoutOctave.getOctave(), 4);

    auto dict = storedChord(QStringLiteral("Major"), 1, 0);
    dict->Add(QStringLiteral("octavepos"), 6);
    const ovChord atSix(dict);
    EXPECT_EQ(atSix.getOctave(), 6);
    // These are the keys a C major chord has at octave 4 as well: the octave is carried along as a
    // value only.
    EXPECT_EQ(keysOf(atSix), (QList<int>{1, 5, 8}));
}

TEST_F(ChordDictionary, KeysOfAProgressionChordAreIgnored) {
    auto dict = storedChord(QStringLiteral("Minor 7"), 3, 1);
    dict->Add(QStringLiteral("beats"), 2.5);
    dict->Add(QStringLiteral("lyrics"), QStringLiteral("la"));
    dict->Add(QStringLiteral("whole"), 2);
    expectSameChord(ovChord(dict), ovChord(3, QStringLiteral("Minor 7"), 1, 4), "extra keys");
}

TEST_F(ChordDictionary, TheCarriageReturnOfTheAugmentedSeventhSurvivesThePreferenceFile) {
    // Has to exist before loadPrefs() and writePrefs(), so that they work in the temporary folder
    // and not on the user's own preferences.
    ScopedConfigHome home;
    ASSERT_TRUE(home.isValid());
    const QString type = QStringLiteral("aug 7\r");
    const ovChord original(10, type, 1, 4);

    ovPrefsLayer::loadPrefs();
    ovPrefsLayer::preferences()->Add(QStringLiteral("chordUnderTest"), original.toDict());
    ASSERT_TRUE(ovPrefsLayer::writePrefs());
    // Takes the chord out of memory before loading, so that what is found afterwards can only come
    // from the file.
    ovPrefsLayer::preferences()->Remove(QStringLiteral("chordUnderTest"));
    ovPrefsLayer::loadPrefs();

    const auto stored = std::dynamic_pointer_cast<plst_DictProperty>(
        ovPrefsLayer::preferences()->GetItem(QStringLiteral("chordUnderTest")));
    // The cast gives null when the entry is missing or is no dictionary. Stopping here reports
    // that directly, as a chord built from null throws.
    ASSERT_TRUE(stored);
    const ovChord readBack(stored);
    expectSameChord(readBack, original, "preference file");
    // Five characters of "aug 7" and the carriage return; a lost one would leave 5.
    EXPECT_EQ(readBack.getType().size(), 6);
    EXPECT_EQ(readBack.countNotes(), 3);
}

TEST_F(ChordDictionary, BadStoredChordsAreRefusedWithAnException) {
    // Nil covers a missing dictionary or entry and also a number out of range, while Cast is for
    // an entry of the wrong kind. Kinds are not converted: a real 1.0 is refused where an integer
    // belongs.
    enum Failure { Nil, Cast };
    const auto without = [](const char* key) {
        auto dict = storedChord(QStringLiteral("Major"), 1, 0);
        dict->Remove(QString::fromLatin1(key));
        return dict;
    };
    // For "root", "type" and "inversion" the key is already there, so these rows count on Add()
    // replacing its entry.
    const auto with = [](const char* key, plst_Node node) {
        auto dict = storedChord(QStringLiteral("Major"), 1, 0);
        dict->Add(QString::fromLatin1(key), node);
        return dict;
    };
    const struct {
        const char* what;
        std::shared_ptr<plst_DictProperty> dict;
        Failure failure;
    } cases[] = {
        {"no dictionary", nullptr, Nil},
        {"no root", without("root"), Nil},
        {"no type", without("type"), Nil},
        {"no inversion", without("inversion"), Nil},
        {"root as text", with("root", std::make_shared<plst_StringProperty>("1")), Cast},
        {"type as integer", with("type", std::make_shared<plst_IntegerProperty>(1)), Cast},
        {"inversion as real", with("inversion", std::make_shared<plst_RealProperty>(1.0)), Cast},
        {"octavepos as real", with("octavepos", std::make_shared<plst_RealProperty>(4.0)), Cast},
        {"root 0", storedChord(QStringLiteral("Major"), 0, 0), Nil},
        {"root 13", storedChord(QStringLiteral("Major"), 13, 0), Nil},
        {"root -5", storedChord(QStringLiteral("Major"), -5, 0), Nil},
        {"root 13 of an unknown type", storedChord(QStringLiteral("nonsense"), 13, 0), Nil},
        {"inversion 100000", storedChord(QStringLiteral("Major"), 1, 100000), Nil},
        {"inversion -100000", storedChord(QStringLiteral("Major"), 1, -100000), Nil},
        {"inversion INT_MIN", storedChord(QStringLiteral("Major"), 1, INT_MIN), Nil},
        {"inversion 25", storedChord(QStringLiteral("Major"), 1, 25), Nil},
    };
    for (const auto& c : cases) {
        messages.clear();
        if (c.failure == Nil)
            EXPECT_THROW(ovChord{c.dict}, platform::NilObjectException) << c.what;
        else
            EXPECT_THROW(ovChord{c.dict}, platform::IllegalCastException) << c.what;
        // The refusal has to come before any inversion step is tried: a count such as -100000
        // would otherwise bring up a box for each refused step.
        EXPECT_TRUE(messages.isEmpty()) << c.what;
    }
}

TEST_F(ChordDictionary, OrdinaryCountsKeepOneMessagePerRefusedStep) {
    const ovChord chord(storedChord(QStringLiteral("Major"), 1, -3));
    EXPECT_EQ(messages, QStringList(3, kShiftMessage));
    // A refused step leaves the key as it is but still moves the tone to the front, so 1, 5, 8
    // becomes 8, 1, 5. The two further steps are refused as well and change nothing more, yet the
    // inversion is kept as -3.
    EXPECT_EQ(keysOf(chord), (QList<int>{8, 1, 5}));
    EXPECT_EQ(chord.getInversion(), -3);
    messages.clear();
    // 24 is the highest count upward that is still carried out; 25 is refused in the table of bad
    // chords. Steps beyond the keyboard are reported, but no tone is lost.
    EXPECT_EQ(keysOf(ovChord(storedChord(QStringLiteral("Major"), 12, 24))).size(), 3);
    EXPECT_FALSE(messages.isEmpty());
}

namespace {
class DerivedChord : public ovChord {
public:
    using ovChord::ovChord;
    int extra = 7;
};
} // namespace

TEST_F(ChordDictionary, CloneCopiesTonesInTheirOrderAndIsAlwaysAPlainChord) {
    const DerivedChord source(1, QStringLiteral("add 9"), 1, 5);
    const ovChordPtr copy = source.clone();
    // ovChord has virtual methods, so typeid looks at the object itself: a clone that kept the
    // derived class would be noticed here.
    EXPECT_EQ(typeid(*copy), typeid(ovChord));
    expectSameChord(*copy, source, "clone");
    // Runs up to and including countNotes(), which is the index of the last tone.
    for (int i = 0; i <= source.countNotes(); ++i) {
        EXPECT_NE(copy->note(i).get(), source.note(i).get());
        EXPECT_EQ(copy->note(i)->isRequired(), source.note(i)->isRequired());
    }
    // Raises the clone's first tone by an octave; the source's must stay at 5, the third that the
    // first inversion has put in front.
    copy->note(0)->shiftOctave(1);
    EXPECT_EQ(source.note(0)->getKey(), 5);

    // Without tones there is nothing to turn, but the clone must still carry the inversion and
    // octave it was given.
    const ovChord empty(4, QStringLiteral("nonsense"), 2, 3);
    const ovChordPtr emptyCopy = empty.clone();
    EXPECT_EQ(emptyCopy->countNotes(), -1);
    expectSameChord(*emptyCopy, empty, "clone without tones");
}
