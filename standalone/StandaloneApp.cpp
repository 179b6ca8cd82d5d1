// Compiled into the standalone program only (not into the core library, the
// plug-in or the tests): the function that JUCE's standalone entry point
// calls to create the application.

#include "standalone/bv_PluginStandalone.h"

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication() { return new brenvo::PluginStandalone(); }
