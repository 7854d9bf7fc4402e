#pragma once
// Runs part of a test in another local time zone: TZ is set and read again, and put back as it
// was when the object goes.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* before = std::getenv("TZ"))
            myBefore = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        if (myBefore)
            setenv("TZ", myBefore->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<std::string> myBefore;
};
