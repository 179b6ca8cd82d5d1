#pragma once

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_ArpLinearSlider.h"
#include "editor/controls/YEV_ArpTextSelector.h"
#include "editor/controls/YEV_ArpTextSlider.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_ScaleDisplay.h"
#include "editor/controls/YEV_SparkButton.h"
#include "editor/modulation/YEV_XYPad.h"
#include "editor/panels/PanelLayout.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_LockablePanelBase.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

class Arpeggiator;

/*  The "ARP" section: the arpeggiator and its generative pattern player.

    One switch turns the arpeggiator on; "Arp Mode" chooses the classic
    arpeggiator (ARP) or the generative player (GEN ARP). Rate, swing, gate
    length and scale serve both modes; octave and play mode only the
    classic one, the pad (length ratio and intensity) and the evolve amount
    only the generative one, so a translucent cover dims and blocks the
    controls of the mode not in use. The mode is followed through its own
    parameter listener, so automation and patch loads move the covers as
    much as the selector does. The spark button makes the generative player
    invent a new pattern and hands it to the audio thread.

    The section is lockable ("ArpLock"). Rectangles are page design units
    converted in resized; the panel keeps no state of its own.
    Message thread only.
*/
class YEV_ArpPanel : public YEV_GUIBase,
                     public YEV_LockablePanelBase,
                     public YEV_ThemeManager::Listener
{
public:
    YEV_ArpPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);
    ~YEV_ArpPanel() override;

    void resized() override;
    void themeChanged (int theme) override;

    /** The spark button's click: a new random pattern, published once. */
    void generateClicked();

    /** Mode 1 (generative) covers octave and play mode; any other covers
        the pad and the evolve slider. */
    void arpModeChanged (float value);

    /** The film strips the panel draws, and its themed icons. */
    static juce::StringArray getImageNames();
    static juce::StringArray getIconNames();

private:
    Arpeggiator* const arpeggiator;
    brenvo::DisplayParameterListener arpModeListener;

public:
    YEV_DualIconButton arpSwitch;
    YEV_SparkButton generateButton;
    YEV_XYPad generativePad;
    YEV_ArpLinearSlider evolve;
    YEV_ArpTextSelector modeSelector;
    YEV_ArpTextSelector rate;
    YEV_ArpTextSelector octave;
    YEV_ArpTextSelector playMode;
    YEV_ArpTextSlider swing;
    YEV_ArpTextSlider gateLength;
    YEV_ScaleDisplay scale;
    juce::Label title;
    YEV_LockOverlay generativeCover { coverOpacity, coverCornerRadius };
    YEV_LockOverlay arpCover { coverOpacity, coverCornerRadius };

private:
    /** The controls below the lock, then the mode covers above it. */
    const panels::Layout controlLayout, coverLayout;

    JUCE_DECLARE_NON_COPYABLE (YEV_ArpPanel)
};
