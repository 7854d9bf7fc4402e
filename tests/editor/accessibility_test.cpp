// What a screen reader finds in the progression editor: every control a user reaches with Tab
// or the mouse has a name and a role, the header fields and lists as well as the buttons.
#include "EditorFixture.h"
#include "support/AccessibilityRecorder.h"

namespace {

class EditorAccessibility : public EditorTest {
protected:
    AccessibilityRecorder reader;
};

TEST_F(EditorAccessibility, EveryControlHasANameAndARole) {
    const struct {
        const char* objectName;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {"titleEdit", QAccessible::EditableText, "Title"},
        {"composerEdit", QAccessible::EditableText, "Author"},
        {"editTempo", QAccessible::EditableText, "Tempo"},
        {"loopCheckbox", QAccessible::CheckBox, "Loop"},
        {"proglist", QAccessible::Table, "Chords"},
        {"grouplist", QAccessible::List, "Progressions"},
        {"addchord", QAccessible::Button, "Add chord"},
        {"delchord", QAccessible::Button, "Delete chord"},
        {"addprog", QAccessible::Button, "Add progression"},
        {"delprog", QAccessible::Button, "Delete progression"},
    };
    progressionsWindow* w = editorWith({progression("A", {"1:Major"})});
    select(w, 0);
    for (const auto& c : cases) {
        auto* control = w->findChild<QWidget*>(QLatin1String(c.objectName));
        ASSERT_NE(control, nullptr) << c.objectName;
        ASSERT_NE(AccessibilityRecorder::of(control), nullptr) << c.objectName;
        EXPECT_EQ(AccessibilityRecorder::of(control)->role(), c.role) << c.objectName;
        EXPECT_EQ(AccessibilityRecorder::text(control, QAccessible::Name), QString(c.name))
            << c.objectName;
    }
    // A field reads its text as its value, not as its name.
    EXPECT_EQ(AccessibilityRecorder::text(w->findChild<QWidget*>(QStringLiteral("titleEdit")),
                                          QAccessible::Value),
              "A");
}

} // namespace
