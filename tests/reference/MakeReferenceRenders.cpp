// Writes the reference renders that ReferenceRenderTest compares the engine
// with: one fingerprint file per case (see support/ReferenceRenders.h).
//
//   yev_make_reference_renders OUTPUT_FOLDER [DATA_FOLDER] [CASE_SUBSTRING]
//
// DATA_FOLDER holds the built sample archive and factory patches (default:
// this build's data folder). Run it from the commit whose sound the files
// keep, and check that two runs write the same bytes.

#include <iostream>

#include <juce_events/juce_events.h>

#include "support/ReferenceRenders.h"
#include "support/TestFolders.h"

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: yev_make_reference_renders OUTPUT_FOLDER [DATA_FOLDER] [CASE_SUBSTRING]\n";
        return 2;
    }

    yev::test::isolateProcessEnvironment();
    juce::ScopedJuceInitialiser_GUI juce;

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto data = argc > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])
                               : juce::File (YEV_BUILD_DATA_DIR);
    const std::string only = argc > 3 ? argv[3] : "";

    if (! output.createDirectory())
    {
        std::cerr << "cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    namespace reference = yev::test::reference;
    reference::Renderer renderer (data);
    juce::int64 total = 0;
    int failures = 0;

    for (const auto& c : reference::allCases (data))
    {
        if (! only.empty() && c.name.find (only) == std::string::npos)
            continue;

        juce::String error;
        const auto render = renderer.render (c, error);

        if (error.isNotEmpty())
        {
            std::cerr << c.name << ": " << error << "\n";
            ++failures;
            continue;
        }

        const auto bytes = reference::Fingerprint::measure (render, c.rate).toBytes();
        const auto file = reference::referenceFile (output, c);

        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            ++failures;
            continue;
        }

        total += (juce::int64) bytes.getSize();
        std::cout << c.name << ": " << bytes.getSize() << " bytes\n";
    }

    std::cout << total << " bytes in " << output.getFullPathName() << "\n";
    return failures == 0 ? 0 : 1;
}
