// yev_generate_assets: writes the instrument's wavetables and noise samples
// from math and seeded noise, or checks a folder of them.
//
//   yev_generate_assets <output folder>
//   yev_generate_assets --verify <folder>

#include <juce_core/juce_core.h>

#include <iostream>

#include "AssetGenerator.h"
#include "AssetVerifier.h"

namespace
{
int usage()
{
    std::cerr << "usage: yev_generate_assets <output folder>\n"
                 "       yev_generate_assets --verify <folder>\n";
    return 2;
}

juce::File folderFromArgument (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc == 3 && juce::String (argv[1]) == "--verify")
    {
        const auto folder = folderFromArgument (argv[2]);

        if (! folder.isDirectory())
        {
            std::cerr << "no such folder: " << folder.getFullPathName() << '\n';
            return 1;
        }

        return assets::verifyAssets (folder) ? 0 : 1;
    }

    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
        return usage();

    const auto folder = folderFromArgument (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << '\n';
        return 1;
    }

    return assets::generateAssets (folder) ? 0 : 1;
}
