// Contract checks and the guard that logs and rethrows.
#include "DBCModule.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <regex>
#include <variant>

namespace {

// Exercises the contract checks, the naming of exceptions and the guard that wraps a callable. The
// guard returns the callable's result or lets its exception travel on, after writing to a console
// sink when logging is switched on. Sink and switch are set through static calls and outlive a
// test, so the fixture swaps in a sink that fills a list and puts both back afterwards.
TEST(DBCModuleTest, ChecksRaiseTheirOwnExceptions) {
    EXPECT_NO_THROW(DBCModule::Require(true));
    EXPECT_NO_THROW(DBCModule::Ensure(true));
    EXPECT_THROW(DBCModule::Require(false), DBCModule::RequireException);
    EXPECT_THROW(DBCModule::Ensure(false), DBCModule::EnsureException);
}

TEST(DBCModuleTest, ExceptionNamesFollowTheTable) {
    struct Case {
        std::exception_ptr e;
        const char* name;
    };
    // Several types can share a name: std::bad_cast reads like the platform's own cast exception.
    // A regex_error is split by its code, so error_paren, a malformed pattern, is named
    // differently from error_complexity. The thrown int is no std::exception and still gets the
    // general name.
    const Case cases[] = {
        {std::make_exception_ptr(DBCModule::RequireException()), "RequireException"},
        {std::make_exception_ptr(DBCModule::EnsureException()), "EnsureException"},
        {std::make_exception_ptr(DBCModule::CheckException()), "Assertion Exception"},
        {std::make_exception_ptr(platform::NilObjectException()), "NilObjectException"},
        {std::make_exception_ptr(platform::OutOfBoundsException()), "OutOfBoundsException"},
        {std::make_exception_ptr(platform::IllegalCastException()), "IllegalCastException"},
        {std::make_exception_ptr(std::bad_cast()), "IllegalCastException"},
        {std::make_exception_ptr(std::regex_error(std::regex_constants::error_paren)),
         "RegExSearchPatternException"},
        {std::make_exception_ptr(std::regex_error(std::regex_constants::error_complexity)),
         "RegExException"},
        {std::make_exception_ptr(std::bad_variant_access()), "TypeMismatchException"},
        {std::make_exception_ptr(std::runtime_error("xml")), "RuntimeException"},
        {std::make_exception_ptr(42), "RuntimeException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DBCModule::ExceptionName(c.e).toStdString(), c.name);
}

class LogExceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // setConsoleSink returns the sink it replaces. The new one captures this, so it must be
        // gone before the fixture is destroyed.
        previous = DBCModule::setConsoleSink([this](const QString& t) { lines << t; });
    }
    void TearDown() override {
        DBCModule::setLogExceptionsToConsole(false);
        DBCModule::setConsoleSink(previous);
    }
    QStringList lines;
    DBCModule::ConsoleSink previous;
};

TEST_F(LogExceptionTest, TheGuardRethrowsTheVeryExceptionObject) {
    auto e = std::make_exception_ptr(DBCModule::EnsureException());
    // Only the address is kept. It stays valid after the catch block because e still holds the
    // exception object.
    const void* original = nullptr;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        original = &ex;
    }
    const void* caught = nullptr;
    try {
        DBCModule::guarded("NotifyingMenuItem.AddHandler", [&] { std::rethrow_exception(e); });
    } catch (const DBCModule::EnsureException& again) {
        // A guard that caught the exception and threw a copy would give another address here.
        caught = &again;
    }
    EXPECT_EQ(caught, original);
    EXPECT_TRUE(lines.isEmpty()) << "console logging is off";
}

TEST_F(LogExceptionTest, WithConsoleLoggingOnTwoLinesComeFirst) {
    DBCModule::setLogExceptionsToConsole(true);
    EXPECT_THROW(DBCModule::guarded("Window.Open", [] { throw platform::NilObjectException(); }),
                 platform::NilObjectException);
    // The sink is called once per line, the type before the location.
    EXPECT_EQ(lines, (QStringList{"Exception type: NilObjectException", "Location: Window.Open"}));
}

TEST(DBCModuleTest, GuardedPassesResultsThrough) {
    EXPECT_EQ(DBCModule::guarded("X", [] { return 7; }), 7);
    EXPECT_TRUE(DBCModule::SystemOSX());
}

} // namespace
