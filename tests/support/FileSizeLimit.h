#pragma once

#include <csignal>
#include <sys/resource.h>

namespace yev::test
{
/** Makes every write that would take a file past `bytes` fail, for the
    object's lifetime: a disk that fills up part-way, enforced by the kernel
    even for root. The process-wide limit also holds for other threads, so
    keep the scope to the write under test. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        auto limited = previous;
        limited.rlim_cur = bytes;
        active = setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    /** False when the limit could not be set (the test cannot inject). */
    bool isActive() const { return active; }

private:
    struct rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool active = false;
};
} // namespace yev::test
