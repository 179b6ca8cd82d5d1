/*
 * Prepares the process environment, starts JUCE, then runs all the GoogleTest tests.
 */
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "support/TestFolders.h"

int main (int argc, char** argv)
{
    yev::test::isolateProcessEnvironment();
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
