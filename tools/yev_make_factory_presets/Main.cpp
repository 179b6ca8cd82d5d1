/*  yev_make_factory_presets <data folder>

    Writes the factory section presets ("Filter Presets/Factory", "Osc
    Presets/Factory", "Colour Presets/Factory", "Time Presets/Factory",
    "Space Presets/Factory") and the factory LFO shapes ("LFO Shape
    Presets/Factory") into the data folder, replacing those Factory folders
    whole. The engine it builds the presets from lives in a private scratch
    home, so running the tool never reads or writes the user's own settings
    or presets. Any failure ends it with a non-zero status, which stops the
    build. */

#include <cstdlib>
#include <iostream>

#include <juce_events/juce_events.h>

#include "FactoryPresetDesigns.h"
#include "FactoryPresetWriter.h"
#include "../common/IsolatedHome.h"
#include "editor/modulation/SectionPresetFile.h"

namespace
{
/** Every folder the tool fills, emptied and created afresh. */
bool prepareFactoryFolders (const juce::File& dataFolder)
{
    juce::StringArray folders;

    for (auto section : { factory::Section::filter, factory::Section::oscillator, factory::Section::colour,
                          factory::Section::time, factory::Section::space })
        folders.add (factory::presetFileFor (section).getFolderName());

    folders.add (factory::shapeFolderName());

    for (const auto& name : folders)
    {
        const auto folder = factory::factoryFolder (dataFolder, name);

        if (! folder.deleteRecursively() || ! folder.createDirectory())
        {
            std::cerr << "cannot prepare " << folder.getFullPathName() << "\n";
            return false;
        }
    }

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: yev_make_factory_presets <data folder>\n";
        return 2;
    }

    const auto dataFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto scratch = dataFolder.getChildFile (".factory-presets.scratch");
    scratch.deleteRecursively();
    factory::isolateFromUserFolders (scratch);

    if (! prepareFactoryFolders (dataFolder))
        return 1;

    int failures = 0;

    {
        const juce::ScopedJuceInitialiser_GUI juce;

        for (const auto& design : factory::sectionPresetDesigns())
        {
            if (const auto error = factory::writeSectionPreset (design, dataFolder); error.isNotEmpty())
            {
                std::cerr << error << "\n";
                ++failures;
            }
        }

        for (const auto& design : factory::shapeDesigns())
        {
            if (const auto error = factory::writeShape (design, dataFolder); error.isNotEmpty())
            {
                std::cerr << error << "\n";
                ++failures;
            }
        }
    }

    scratch.deleteRecursively();

    if (failures > 0)
        return 1;

    std::cout << factory::sectionPresetDesigns().size() << " factory section presets and "
              << factory::shapeDesigns().size() << " LFO shapes in " << dataFolder.getFullPathName() << "\n";
    return 0;
}
