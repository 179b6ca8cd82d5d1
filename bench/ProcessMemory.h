#pragma once

#include <fstream>

#include <unistd.h>

namespace yev::bench
{
/** The resident set of the whole process, in MiB. */
inline double residentMiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}
} // namespace yev::bench
