/*
 * Copies one file into place and only then creates the archive singleton; a failed step ends the
 * process with exit code 1.
 */
#include "support/BuiltImageArchive.h"

#include <cstdlib>
#include <iostream>

#include "editor/ResourceArchive.h"
#include "platform/bv_Platform.h"

namespace yev::test
{
void installBuiltImageArchive()
{
    const auto built = juce::File (YEV_BUILD_DATA_DIR).getChildFile ("data.cpt5");
    const auto folder = brenvo::platform::sharedProductFolder();

    // Short-circuit order: the folder has to exist before the copy.
    if (! built.existsAsFile() || ! folder.createDirectory() || ! built.copyFileTo (folder.getChildFile ("data.cpt5")))
    {
        std::cerr << "cannot install the image archive " << built.getFullPathName() << "\n";
        std::exit (1);
    }

    ResourceArchive::getInstance();
}
} // namespace yev::test
