#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "TestFolders.h"
#include "XErrors.h"
#include "support/BuiltImageArchive.h"

// The whole run lives in a temporary home; the main thread is the message
// thread, as it is for a host.
int main (int argc, char** argv)
{
    yev::test::isolateProcessEnvironment();
    juce::ScopedJuceInitialiser_GUI juce;
    yev::test::tolerateXErrors();
    yev::test::installBuiltImageArchive();
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
