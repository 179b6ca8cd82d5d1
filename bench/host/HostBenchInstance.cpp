/*
 * Prepares the plug-in once per process, then hands out ready instances and factory patch states.
 * The first call of makeInstance or factoryPatchState fills a temporary home and looks the plug-in
 * up; once that has succeeded, later calls reuse the cached description. The folders live in a
 * file-level pointer, because factoryPatchFolder builds its path from them.
 */
#include "HostBenchInstance.h"

#include "../BenchChecks.h"

#include "host/HostTestSupport.h"
#include "support/TestFolders.h"

namespace yev::bench::host
{
using namespace yev::test::host;

namespace
{
std::unique_ptr<yev::test::ScopedTestFolders> folders;

// A failed set-up leaves the description null, so the next call repeats it with new folders.
const juce::PluginDescription* installedPlugin()
{
    static std::unique_ptr<juce::PluginDescription> description;

    if (description == nullptr)
    {
        folders = std::make_unique<yev::test::ScopedTestFolders>();
        const auto product = folders->sharedData().getChildFile ("Brenvo/YEV");
        const juce::File data { YEV_BUILD_DATA_DIR };

        // The link and the copy both need the product folder, so it is created first; the first
        // failure skips the rest.
        if (! product.createDirectory().wasOk()
            || ! data.getChildFile ("data2.cpt5").createSymbolicLink (product.getChildFile ("data2.cpt5"), true)
            || ! data.getChildFile ("Patches").copyDirectoryTo (product.getChildFile ("Patches")))
            return nullptr;

        description = findDescription();
    }

    return description.get();
}
} // namespace

juce::File factoryPatchFolder()
{
    return folders == nullptr ? juce::File() : folders->sharedData().getChildFile ("Brenvo/YEV/Patches");
}

std::unique_ptr<juce::AudioPluginInstance> makeInstance (benchmark::State& state)
{
    const auto* description = installedPlugin();

    if (description == nullptr)
    {
        failCheck (state, "the plug-in or the built data is missing");
        return nullptr;
    }

    auto instance = createInstance (*description, rate, hostBlock);

    if (instance == nullptr)
    {
        failCheck (state, "the plug-in did not load");
        return nullptr;
    }

    instance->enableAllBuses();
    instance->prepareToPlay (rate, hostBlock);

    // getValueForText turns the text into the normalised 0 to 1 value that setValueNotifyingHost
    // takes.
    for (auto* parameter : productParameters (*instance))
        if (parameter->getName (64) == "Voices")
            parameter->setValueNotifyingHost (parameter->getValueForText ("16"));

    // The patch's waveforms are built on the message thread, as in a host
    // that has just loaded the plug-in.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    return instance;
}

juce::MemoryBlock factoryPatchState (const juce::String& name)
{
    // This comes before factoryPatchFolder, which gives an empty File until the folders exist.
    if (installedPlugin() == nullptr)
        return {};

    const auto file = factoryPatchFolder().getChildFile (name + ".xml");
    auto patch = juce::parseXML (file);

    if (patch == nullptr)
        return {};

    patch->setTagName ("state");

    if (auto* metadata = patch->getChildByName ("metadata"))
        metadata->setAttribute ("path", file.getFullPathName());

    return hostStateFor (*patch);
}
} // namespace yev::bench::host
