/*
 * Keeps the program's one set of dialog handlers, which install swaps for another, returning the
 * old.
 */
#include "FileDialogs.h"
#include <utility>

namespace ovFileDialogs {
namespace {
Handlers& current() {
    static Handlers h;
    return h;
}
} // namespace

Handlers install(Handlers handlers) {
    return std::exchange(current(), std::move(handlers));
}

const Handlers& handlers() {
    return current();
}

} // namespace ovFileDialogs
