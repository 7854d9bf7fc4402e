#pragma once
// Enters a text into a one-line field as a user does: the field takes the focus with its text
// selected, then the text is typed key by key or pasted from the clipboard with Ctrl+V.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

enum class Entry { Typed, Pasted };

inline void enterText(QLineEdit* field, const char* text, Entry how) {
    field->setFocus();
    field->selectAll();
    if (how == Entry::Pasted) {
        QGuiApplication::clipboard()->setText(QLatin1String(text));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(field, QLatin1String(text));
    }
}

inline std::string describeEntry(const char* text, Entry how) {
    return std::string(text) + (how == Entry::Pasted ? " pasted" : " typed");
}
