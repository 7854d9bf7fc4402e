#include "DBCModule.h"
#include <cstdio>
#include <regex>
#include <typeinfo>
#include <variant>

namespace DBCModule {
namespace {

bool logToConsole = false;
bool tellingConsole = false; // a failing TellConsole must not log itself forever

ConsoleSink& sink() {
    static ConsoleSink s;
    return s;
}

QByteArray cutToBytes(const QString& text, int limit) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= limit)
        return bytes;
    int n = limit;
    // Never cut inside a multi-byte character.
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        --n;
    return bytes.left(n);
}

} // namespace

void Require(bool condition) {
    if (!condition)
        throw RequireException();
}

void Ensure(bool condition) {
    if (!condition)
        throw EnsureException();
}

bool LogExceptionsToConsole() {
    return logToConsole;
}
void setLogExceptionsToConsole(bool on) {
    logToConsole = on;
}

void LogException(std::exception_ptr e, const QString& place) {
    if (logToConsole && !tellingConsole) {
        TellConsole(QStringLiteral("Exception type: ") + ExceptionName(e));
        TellConsole(QStringLiteral("Location: ") + place);
    }
    std::rethrow_exception(e);
}

void TellConsole(const QString& text) {
    if (tellingConsole)
        return;
    tellingConsole = true;
    try {
        if (sink()) {
            sink()(text);
        } else {
            const QByteArray bytes = cutToBytes(text, 255);
            std::fprintf(stderr, "%s\n", bytes.constData());
        }
    } catch (...) {
        tellingConsole = false;
        LogException(std::current_exception(), QStringLiteral("DBCModule.TellConsole"));
    }
    tellingConsole = false;
}

ConsoleSink setConsoleSink(ConsoleSink s) {
    ConsoleSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

QString ExceptionName(const std::exception& e) {
    // Checked in this order so that a subclass takes the name of the first row that covers it.
    if (dynamic_cast<const platform::IllegalCastException*>(&e) ||
        dynamic_cast<const std::bad_cast*>(&e))
        return QStringLiteral("IllegalCastException");
    if (dynamic_cast<const platform::NilObjectException*>(&e))
        return QStringLiteral("NilObjectException");
    if (dynamic_cast<const platform::OutOfBoundsException*>(&e) ||
        dynamic_cast<const std::out_of_range*>(&e))
        return QStringLiteral("OutOfBoundsException");
    // Stack overflow and a missing dictionary key have no exception of their own here: the
    // first ends the process, the second is answered with nullptr by our dictionaries.
    if (dynamic_cast<const std::bad_variant_access*>(&e))
        return QStringLiteral("TypeMismatchException");
    if (auto* re = dynamic_cast<const std::regex_error*>(&e)) {
        // Only these two arise while searching; every other code is a fault of the pattern.
        const bool searching = re->code() == std::regex_constants::error_complexity ||
                               re->code() == std::regex_constants::error_stack;
        return searching ? QStringLiteral("RegExException")
                         : QStringLiteral("RegExSearchPatternException");
    }
    if (dynamic_cast<const RequireException*>(&e))
        return QStringLiteral("RequireException");
    if (dynamic_cast<const EnsureException*>(&e))
        return QStringLiteral("EnsureException");
    if (dynamic_cast<const CheckException*>(&e))
        return QStringLiteral("Assertion Exception");
    return QStringLiteral("RuntimeException");
}

QString ExceptionName(std::exception_ptr e) {
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ExceptionName(ex);
    } catch (...) {
    }
    return QStringLiteral("RuntimeException");
}

bool SystemOSX() {
    return true;
}

} // namespace DBCModule
