// Compiled only into the standalone program: lets the settings dialogue reach
// the holder of JUCE's standalone window (its device manager, channel
// configuration, mute-input value and feedback flag).

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The header of JUCE's own standalone window and holder (not a module header).
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "gui/bv_StandaloneHolder.h"

namespace
{
class StockStandaloneHolder final : public brenvo::gui::StandaloneHolder
{
public:
    void setHolder (juce::StandalonePluginHolder& newHolder) noexcept { holder = &newHolder; }

    juce::AudioDeviceManager& getDeviceManager() override { return holder->deviceManager; }

    juce::Array<ChannelPair> getChannelConfiguration() const override
    {
        juce::Array<ChannelPair> pairs;
        for (const auto& inOuts : holder->channelConfiguration)
            pairs.add ({ inOuts.numIns, inOuts.numOuts });
        return pairs;
    }

    juce::Value& getShouldMuteInput() override { return holder->getMuteInputValue(); }

    bool getProcessorHasPotentialFeedbackLoop() const override
    {
        return holder->getProcessorHasPotentialFeedbackLoop();
    }

private:
    juce::StandalonePluginHolder* holder = nullptr;
};

brenvo::gui::StandaloneHolder* findStockHolder()
{
    static StockStandaloneHolder adapter;

    auto* holder = juce::StandalonePluginHolder::getInstance();
    if (holder == nullptr)
        return nullptr;

    adapter.setHolder (*holder);
    return &adapter;
}

// Registered while the program starts, before any window exists.
const bool finderRegistered = [] {
    brenvo::gui::setStandaloneHolderFinder (findStockHolder);
    return true;
}();
} // namespace
