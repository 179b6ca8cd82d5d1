// One libFuzzer target: YEV_FUZZ_TARGET names the entry point it feeds.
#include <cstdio>
#include <cstdlib>

#include "FuzzEntryPoints.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    yev::fuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto* target = yev::fuzz::findTarget (YEV_FUZZ_TARGET);
    const auto result = target->run (data, size);

    // A broken check is a finding like a crash: stop with the input saved.
    if (result.outcome == yev::fuzz::Outcome::violation)
    {
        std::fprintf (stderr, "YEV check failed: %s\n", result.detail.toRawUTF8());
        std::abort();
    }

    return 0;
}
