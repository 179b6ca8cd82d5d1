/*
 * Keeps one process-wide finder behind an accessor; registering replaces it, and each lookup calls
 * the current one afresh.
 */
#include "bv_StandaloneHolder.h"

namespace brenvo::gui
{
namespace
{
StandaloneHolderFinder& registeredFinder()
{
    // Being local, it is constructed on first use, whichever caller comes first.
    static StandaloneHolderFinder finder;
    return finder;
}
} // namespace

void setStandaloneHolderFinder (StandaloneHolderFinder finder)
{
    registeredFinder() = std::move (finder);
}

StandaloneHolder* findStandaloneHolder()
{
    const auto& finder = registeredFinder();
    return finder ? finder() : nullptr;
}
} // namespace brenvo::gui
