#pragma once
// The failures the model raises instead of dereferencing null or leaving a container's bounds.
#include <stdexcept>
#include <string>

namespace platform {

class PlatformException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NilObjectException : public PlatformException {
public:
    explicit NilObjectException(const std::string& what = "nil object") : PlatformException(what) {}
};

class OutOfBoundsException : public PlatformException {
public:
    explicit OutOfBoundsException(const std::string& what = "out of bounds")
        : PlatformException(what) {}
};

class IllegalCastException : public PlatformException {
public:
    explicit IllegalCastException(const std::string& what = "illegal cast")
        : PlatformException(what) {}
};

} // namespace platform
