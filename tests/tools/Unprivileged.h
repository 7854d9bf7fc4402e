#pragma once
// Runs file operations of this thread as an ordinary user, so that a read-only folder refuses
// writes even when the tests run as root (root's file-permission override goes with its
// file-system user id). Ends when the guard goes out of scope.
#include <sys/fsuid.h>
#include <unistd.h>

class Unprivileged {
public:
    Unprivileged() {
        if (geteuid() != 0)
            return;
        setfsgid(nobody);
        setfsuid(nobody);
        // setfsuid answers the previous id; asking with an impossible one reads the current.
        m_active = true;
        m_works = setfsuid(uid_t(-1)) == int(nobody);
    }
    ~Unprivileged() {
        if (m_active) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // False when the system refused to change the id: the test cannot show a refusal.
    bool works() const { return !m_active || m_works; }

private:
    static constexpr uid_t nobody = 65534;
    bool m_active = false;
    bool m_works = false;
};
