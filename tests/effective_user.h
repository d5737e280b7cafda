#pragma once

#include <exception>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

// Permissions are only tested for what they are when the process is not root, which reads every
// file. Run as root, this switches the process's effective user (all its threads) to "nobody"
// for its lifetime and back afterwards; run as anyone else, it changes nothing.
class UnprivilegedUser {
public:
    UnprivilegedUser()
    {
        if (::geteuid() != 0)
            return;
        const passwd* nobody = ::getpwnam("nobody");
        switched_ = ::seteuid(nobody != nullptr ? nobody->pw_uid : 65534) == 0;
    }
    ~UnprivilegedUser()
    {
        if (switched_ && ::seteuid(0) != 0)
            std::terminate();
    }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // Whether files are read whatever their permissions.
    static bool ReadsAnything() { return ::geteuid() == 0; }

private:
    bool switched_ = false;
};
