#pragma once
// Runs part of a test with another default locale, as a user of that country has it, and puts
// the one before back when the object goes. TestLocales are the two a number field must read
// alike: German, whose decimal sign is a comma, and C.
#include <QLocale>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) : myBefore(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~DefaultLocale() { QLocale::setDefault(myBefore); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale myBefore;
};

struct TestLocale {
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
    QLocale locale() const { return QLocale(language, territory); }
};

inline void PrintTo(const TestLocale& l, std::ostream* os) {
    *os << l.name;
}

inline const TestLocale kTestLocales[] = {{"German", QLocale::German, QLocale::Germany},
                                          {"C", QLocale::C, QLocale::AnyTerritory}};

// Names each instance of a test over kTestLocales by its locale.
inline std::string testLocaleName(const ::testing::TestParamInfo<TestLocale>& info) {
    return info.param.name;
}
