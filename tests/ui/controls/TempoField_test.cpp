// The text of a tempo field: what typing keeps, what the end of editing leaves and the tempo a
// text stands for.
#include "TempoField.h"
#include <gtest/gtest.h>

TEST(TempoField, ADecimalSignNeverJoinsTheDigitsAroundIt) {
    struct Case {
        const char* text;
        QValidator::State state;
        const char* whole; // what the end of editing leaves
        int tempo;
    } cases[] = {
        {"", QValidator::Acceptable, "", 0},
        {"97", QValidator::Acceptable, "97", 97},
        {"000", QValidator::Acceptable, "000", 0},
        {"999", QValidator::Acceptable, "999", 999},
        {"97.", QValidator::Intermediate, "97", 97},
        {"97.5", QValidator::Intermediate, "97", 97},
        {"97,5", QValidator::Intermediate, "97", 97},
        {"120,75", QValidator::Intermediate, "120", 120},
        {",5", QValidator::Intermediate, "", 0},
        {".", QValidator::Intermediate, "", 0},
        {"1234", QValidator::Invalid, "1234", 1234}, // typing refuses it; the arrows write it
        {"9.5.5", QValidator::Invalid, "9", 9},
        {"9,5a", QValidator::Invalid, "9", 9},
        {"abc", QValidator::Invalid, "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TempoField::typedState(text), c.state);
        EXPECT_EQ(TempoField::wholeText(text), QString::fromUtf8(c.whole));
        EXPECT_EQ(TempoField::tempo(text), c.tempo);
    }
}
