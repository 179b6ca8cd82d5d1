#pragma once

#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/YEV_ModViewSwitch.h"
#include "editor/panels/YEV_GUIBase.h"

/*  What the envelope and LFO panels share: three sources (A, B, C) lying on
    top of each other over the whole panel, of which only the one the
    instance settings name under the panel's key is visible, the A | B | C
    switch that writes that key, and the panel title.

    The derived panel builds its three sources and hands them over with
    setSources; a stored view outside 0..2 leaves the visible source as it
    is. Message thread only.
*/
class YEV_ModSourcePanelBase : public YEV_GUIBase,
                               public juce::ValueTree::Listener,
                               public YEV_ThemeManager::Listener
{
public:
    YEV_ModSourcePanelBase (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent,
                            const juce::String& titleText, const juce::Identifier& viewKey,
                            juce::Rectangle<int> titlePageArea, juce::Rectangle<int> switchPageArea);
    ~YEV_ModSourcePanelBase() override;

    void resized() override;
    void themeChanged (int theme) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The source shown now (0 A, 1 B, 2 C). */
    int getVisibleSource() const;

    juce::Label title;
    YEV_ModViewSwitch viewSwitch;

protected:
    /** Takes the three sources (children of the panel from now on) and shows
        the stored one. Call once from the derived constructor. */
    void setSources (std::array<juce::Component*, 3> newSources);

private:
    void showStoredView();

    juce::ValueTree instanceSettings;
    const juce::Identifier key;
    const juce::Rectangle<int> titleArea, switchArea;
    std::array<juce::Component*, 3> sources {};

    JUCE_DECLARE_NON_COPYABLE (YEV_ModSourcePanelBase)
};
