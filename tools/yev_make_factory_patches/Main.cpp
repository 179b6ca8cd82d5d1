/*  yev_make_factory_patches <Patches folder>

    Writes the factory library (one XML patch per design) into the folder,
    replacing the patch files already there. The engine it builds the patches
    from lives in a private scratch home, so running the tool never reads or
    writes the user's own settings, library or patches. */

#include <cstdlib>
#include <iostream>

#include <juce_events/juce_events.h>

#include "FactoryPatchDesigns.h"
#include "FactoryPatchWriter.h"
#include "../common/IsolatedHome.h"

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: yev_make_factory_patches <Patches folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto scratch = folder.getSiblingFile (folder.getFileName() + ".scratch");
    scratch.deleteRecursively();
    factory::isolateFromUserFolders (scratch);

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& stale : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        stale.deleteFile();

    int failures = 0;

    {
        const juce::ScopedJuceInitialiser_GUI juce;

        for (const auto& design : factory::patchDesigns())
        {
            if (const auto error = factory::writeFactoryPatch (design, folder); error.isNotEmpty())
            {
                std::cerr << error << "\n";
                ++failures;
            }
        }
    }

    scratch.deleteRecursively();

    if (failures > 0)
        return 1;

    std::cout << factory::patchDesigns().size() << " factory patches in " << folder.getFullPathName() << "\n";
    return 0;
}
