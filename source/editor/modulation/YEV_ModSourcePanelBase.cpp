/*
 * Stacks three source components in one area and brings one of them into view according to a
 * property of the instance settings. The switch does not touch the sources itself: it writes the
 * property, the tree notifies this panel as a listener, and showStoredView then sets the
 * visibility. A derived class has to call setSources before there is anything to show.
 */
#include "editor/modulation/YEV_ModSourcePanelBase.h"

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "editor/modulation/ModSourceLayout.h"

YEV_ModSourcePanelBase::YEV_ModSourcePanelBase (juce::AudioProcessorValueTreeState& state,
                                                juce::Component* pageComponent, const juce::String& titleText,
                                                const juce::Identifier& viewKey, juce::Rectangle<int> titlePageArea,
                                                juce::Rectangle<int> switchPageArea)
    : YEV_GUIBase (state, pageComponent),
      viewSwitch (controls::instanceSettingsOf (state), viewKey),
      instanceSettings (controls::instanceSettingsOf (state)),
      key (viewKey),
      titleArea (titlePageArea),
      switchArea (switchPageArea)
{
    title.setText (titleText, juce::dontSendNotification);
    instanceSettings.addListener (this);
}

YEV_ModSourcePanelBase::~YEV_ModSourcePanelBase()
{
    instanceSettings.removeListener (this);
}

void YEV_ModSourcePanelBase::setSources (std::array<juce::Component*, 3> newSources)
{
    // These are plain pointers that the panel never deletes, so the sources stay owned by whoever
    // made them.
    sources = newSources;

    for (auto* source : sources)
        addChildComponent (source);

    modsource::addTitle (*this, title, title.getText());
    addAndMakeVisible (viewSwitch);
    showStoredView();
}

void YEV_ModSourcePanelBase::showStoredView()
{
    // A missing key counts as 0 and so selects A.
    const auto index = YEV_ModViewSwitch::viewOf (instanceSettings.getProperty (key, 0));

    if (! juce::isPositiveAndBelow (index, (int) sources.size()))
        return;

    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i] != nullptr)
            sources[i]->setVisible ((int) i == index);
}

int YEV_ModSourcePanelBase::getVisibleSource() const
{
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i] != nullptr && sources[i]->isVisible())
            return (int) i;

    // Before setSources has run, the three pointers are null and the search ends here.
    return -1;
}

void YEV_ModSourcePanelBase::resized()
{
    // Hidden sources are sized too, so a later change of view needs no new layout.
    for (auto* source : sources)
        if (source != nullptr)
            source->setBounds (getLocalBounds());

    title.setBounds (fromPage (titleArea));
    viewSwitch.setBounds (fromPage (switchArea));
}

void YEV_ModSourcePanelBase::themeChanged (int theme)
{
    title.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}

void YEV_ModSourcePanelBase::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == instanceSettings && property == key)
        showStoredView();
}
