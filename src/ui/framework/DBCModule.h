#pragma once
// Design-by-contract checks and the common catch clause of the window framework. A guarded
// method hands whatever it caught to LogException, which describes it (when console logging is
// on) and raises the very same exception again, so a guard never changes what the caller sees.
#include "platform/Exceptions.h"
#include <QString>
#include <exception>
#include <functional>

namespace DBCModule {

// Raised by Require and Ensure; they carry no text: the class alone tells which check failed.
class RequireException : public platform::PlatformException {
public:
    RequireException() : platform::PlatformException("") {}
};

class EnsureException : public platform::PlatformException {
public:
    EnsureException() : platform::PlatformException("") {}
};

// Nothing raises this one; ExceptionName knows it as an assertion.
class CheckException : public platform::PlatformException {
public:
    CheckException() : platform::PlatformException("") {}
};

void Require(bool condition);
void Ensure(bool condition);

// Off unless a developer switches it on; nothing in the program does.
bool LogExceptionsToConsole();
void setLogExceptionsToConsole(bool on);

// Writes the type and place lines when console logging is on, then rethrows e unchanged.
[[noreturn]] void LogException(std::exception_ptr e, const QString& place);

// One text to the debug console (stderr, at most 255 bytes of UTF-8 per text).
void TellConsole(const QString& text);

// Where TellConsole writes; tests install a recorder. Returns the previous sink.
using ConsoleSink = std::function<void(const QString& text)>;
ConsoleSink setConsoleSink(ConsoleSink sink);

QString ExceptionName(std::exception_ptr e);
QString ExceptionName(const std::exception& e);

// The guarded systems are all of this kind; the question is kept for callers that ask.
bool SystemOSX();

// Runs body and passes anything it throws to LogException under place.
template <typename Body> decltype(auto) guarded(const char* place, Body&& body) {
    try {
        return body();
    } catch (...) {
        LogException(std::current_exception(), QString::fromLatin1(place));
    }
}

} // namespace DBCModule
