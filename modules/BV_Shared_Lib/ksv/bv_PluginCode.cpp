/*
 * Returns the build's code as a string; the size check expects 5 because the literal's terminating
 * null counts.
 */
#include "bv_PluginCode.h"

#ifndef YEV_PLUGIN_CODE
 #error "YEV_PLUGIN_CODE must come from the build, the value the plug-in target is given"
#endif

namespace brenvo::ksv
{
juce::String getPluginCode()
{
    static_assert (sizeof (YEV_PLUGIN_CODE) == 5, "a plug-in code has four characters");
    return YEV_PLUGIN_CODE;
}
} // namespace brenvo::ksv
