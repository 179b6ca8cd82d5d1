#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "utilities/bv_AsyncAudioParameterListener.h"
#include "editor/YEV_ThemeManager.h"

/*  One draggable handle of the Filter A graph: a band's frequency on the
    horizontal axis, its gain on the vertical one (its Q for a high- or
    low-pass band, and for any band while Ctrl is held).

    A press begins an undo transaction and the three parameters' gestures,
    so a whole drag is one undo step and one gesture for the host; the
    press also selects the band in the instance settings
    ("selectedFilterABandIndex"), and the selected band's handle is filled.
    The handle follows its parameters except while it is dragged, and
    keeps the band's values as the response graph needs them (frequency in
    Hz as the engine rounds it, Q, gain and the engine's mode), marked
    changed until the graph has recomputed the band. Message thread only.
*/
class YEV_FilterGraphControlPoint : public juce::Component,
                                    public juce::ValueTree::Listener,
                                    public YEV_ThemeManager::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void controlPointChanged (YEV_FilterGraphControlPoint* point) = 0;
    };

    YEV_FilterGraphControlPoint (juce::AudioProcessorValueTreeState& state, juce::ValueTree& instanceSettings,
                                 int bandIndex);
    ~YEV_FilterGraphControlPoint() override;

    static constexpr float size = 28.0f;
    static constexpr float margin = 14.0f;

    /** The graph's rectangle (0, 0, width, height); keeps the position. */
    void setGraphBounds (juce::Rectangle<float> newBounds);

    /** Puts the centre where the parameters say. */
    void updatePosition();

    void setLowPass (bool shouldBeLowPass);
    void setHighPass (bool shouldBeHighPass);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    int getBandIndex() const noexcept { return bandIndex; }
    int getBandType() const noexcept { return bandType; }
    float getFrequencyHz() const noexcept { return frequencyHz; }
    float getQ() const noexcept { return q; }
    float getGain() const noexcept { return gain; }
    bool isChanged() const noexcept { return changed; }
    void clearChanged() noexcept { changed = false; }
    bool isSelected() const noexcept { return selected; }
    juce::Colour getColour() const noexcept { return colour; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void paint (juce::Graphics& g) override;
    void themeChanged (int theme) override;

private:
    bool movesQ() const noexcept;
    void updateBandType();
    void notifyListeners();
    void startQDrag (juce::Point<float> position);
    void startMove (juce::Point<float> position);
    static void write (juce::RangedAudioParameter& parameter, float normalised);

    juce::UndoManager* undoManager;
    juce::AudioProcessorValueTreeState& state;
    juce::ValueTree instanceSettings;

    // A move keeps the point grabbed under the mouse; a Q drag measures from
    // where it started. Ctrl may change in the middle of a drag, so either
    // can start at any step.
    juce::ComponentBoundsConstrainer constrainer;
    juce::Rectangle<float> graphBounds;
    juce::Point<float> grabPosition;
    juce::Point<float> dragStartPosition;

    const int bandIndex;
    juce::RangedAudioParameter& frequencyParameter;
    juce::RangedAudioParameter& gainParameter;
    juce::RangedAudioParameter& qParameter;

    brenvo::DisplayParameterListener frequencyListener, qListener, gainListener;
    juce::ListenerList<Listener> listeners;

    int bandType = 0;
    float frequencyHz = 0.0f, q = 1.0f, gain = 1.0f;
    bool highPass = false, lowPass = false;
    bool changed = false;
    bool notDragging = true;
    bool draggingQ = false;
    bool selected = false;
    float qDragStart = 0.0f;

    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE (YEV_FilterGraphControlPoint)
};
