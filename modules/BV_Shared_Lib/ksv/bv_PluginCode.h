#pragma once

#include <juce_core/juce_core.h>

namespace brenvo::ksv
{
/** The product's four-character plug-in code, the one its plug-in wrappers
    are built with: the build gives this library and the plug-in target the
    same value, so names made from it (the collection file extension) always
    match the plug-in's own. */
juce::String getPluginCode();
} // namespace brenvo::ksv
