/*
 * Builds instances that are ready to render, on top of an installation made at first use.
 * makeInstance asks installedPlugin for the description, which fills the temporary home before
 * looking the plug-in up, then creates, prepares and configures the instance. The folders and the
 * description are kept in function-level statics and shared by later calls.
 */
#include "HostedPlugin.h"

#include "../BenchChecks.h"

#include "host/HostTestSupport.h"
#include "support/TestFolders.h"

namespace yev::bench::host
{
namespace
{
    // Returned by reference so that installedPlugin can fill the pointer that factoryPatchFolder
    // reads.
    std::unique_ptr<yev::test::ScopedTestFolders>& folders()
    {
        static std::unique_ptr<yev::test::ScopedTestFolders> instance;
        return instance;
    }

    const juce::PluginDescription* installedPlugin()
    {
        static std::unique_ptr<juce::PluginDescription> description;

        if (description == nullptr)
        {
            folders() = std::make_unique<yev::test::ScopedTestFolders>();
            const auto product = folders()->sharedData().getChildFile ("Brenvo/YEV");
            const juce::File data { YEV_BUILD_DATA_DIR };

            // The archive is only linked, so the build's data folder must stay in place during the
            // run; the patches are real copies.
            if (! product.createDirectory().wasOk()
                || ! data.getChildFile ("data2.cpt5").createSymbolicLink (product.getChildFile ("data2.cpt5"), true)
                || ! data.getChildFile ("Patches").copyDirectoryTo (product.getChildFile ("Patches")))
                return nullptr;

            description = yev::test::host::findDescription();
        }

        return description.get();
    }
} // namespace

juce::File factoryPatchFolder()
{
    // Asking for the folder does not install anything by itself.
    return folders() == nullptr ? juce::File() : folders()->sharedData().getChildFile ("Brenvo/YEV/Patches");
}

std::unique_ptr<juce::AudioPluginInstance> makeInstance (benchmark::State& state)
{
    const auto* description = installedPlugin();

    if (description == nullptr)
    {
        failCheck (state, "the plug-in or the built data is missing");
        return nullptr;
    }

    auto instance = yev::test::host::createInstance (*description, rate, hostBlock);

    if (instance == nullptr)
    {
        failCheck (state, "the plug-in did not load");
        return nullptr;
    }

    // Buses are enabled before prepareToPlay, since the layout has to be settled when the instance
    // is prepared.
    instance->enableAllBuses();
    instance->prepareToPlay (rate, hostBlock);

    for (auto* parameter : yev::test::host::productParameters (*instance))
        if (parameter->getName (64) == "Voices")
            parameter->setValueNotifyingHost (parameter->getValueForText ("16"));

    // The patch's waveforms are built on the message thread, as in a host
    // that has just loaded the plug-in.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    return instance;
}
} // namespace yev::bench::host
