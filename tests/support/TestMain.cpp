#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "TestFolders.h"
#include "XErrors.h"
#include "editor/ResourceArchive.h"
#include "platform/bv_Platform.h"

namespace
{
/** The built image archive goes where the program looks for it, and the
    process's holder opens it now: every editor test then sees the real
    images, even one that later points the environment elsewhere. */
void installImageArchive()
{
    const auto built = juce::File (YEV_BUILD_DATA_DIR).getChildFile ("data.cpt5");
    const auto folder = brenvo::platform::sharedProductFolder();

    if (! built.existsAsFile() || ! folder.createDirectory() || ! built.copyFileTo (folder.getChildFile ("data.cpt5")))
    {
        std::cerr << "cannot install the image archive " << built.getFullPathName() << " for the tests\n";
        std::exit (1);
    }

    ResourceArchive::getInstance();
}
} // namespace

// The whole run lives in a temporary home; the main thread is the message
// thread, as it is for a host.
int main (int argc, char** argv)
{
    yev::test::isolateProcessEnvironment();
    juce::ScopedJuceInitialiser_GUI juce;
    yev::test::tolerateXErrors();
    installImageArchive();
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
