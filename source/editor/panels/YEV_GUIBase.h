#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  YEV_GUIBase: the component base of the instrument page and of every
    section panel on it.

    It keeps the parameter state the panel binds its controls to and the page
    whose design units its rectangles are given in. A panel places a child
    from a page rectangle with getLocalArea (page, rectangle), so its layout
    holds wherever the page puts the panel. Message thread only.
*/
class YEV_GUIBase : public juce::Component
{
public:
    /** `pageComponent` is the instrument page; the page itself passes null
        and then stands for its own page. */
    YEV_GUIBase (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
        : valueTreeState (state), page (pageComponent != nullptr ? pageComponent : this)
    {
    }

    juce::AudioProcessorValueTreeState& getValueTreeState() const noexcept { return valueTreeState; }
    juce::Component* getPage() const noexcept { return page; }

    /** A rectangle of the page's design units in this component's own
        coordinates. */
    juce::Rectangle<int> fromPage (juce::Rectangle<int> pageArea) const
    {
        return page == this ? pageArea : getLocalArea (page, pageArea);
    }

protected:
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::Component* const page;

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_GUIBase)
};
