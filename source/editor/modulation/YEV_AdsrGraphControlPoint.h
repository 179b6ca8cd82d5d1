#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/YEV_AdsrGraphAxisConstrainer.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  YEV_AdsrGraphControlPoint: one draggable ring of the envelope graph.

    The handle's centre lies inside `area` (graph coordinates) and stands for
    the x parameter's value across the area and, when the handle has one,
    the y parameter's value up the area. The attack and release handles have
    no level parameter; the release handle sits on the area's bottom.

    A press begins a new undo transaction and the change gestures, so each
    drag is one undo step and one host gesture per parameter. While synced,
    x snaps to one grid position per tempo division, the same positions the
    stepped time knobs take. A drag writes the parameters only; the handle
    and the graph follow through the parameter listeners, so a change from
    anywhere (knob, automation, undo) moves them the same way.

    Message thread only.
*/
class YEV_AdsrGraphControlPoint : public juce::Component,
                                  public YEV_ThemeManager::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void controlPointMoved (YEV_AdsrGraphControlPoint* point) = 0;
    };

    YEV_AdsrGraphControlPoint (juce::AudioProcessorValueTreeState& state, const juce::String& xParamID,
                               const juce::String& yParamID);
    ~YEV_AdsrGraphControlPoint() override;

    void setArea (juce::Rectangle<float> newArea);
    void setXFromValue (float normalisedValue);
    void setYFromValue (float normalisedValue);
    void updatePosition();
    float snapToGrid (float x) const;
    void setSnapEnabled (bool shouldSnap);
    juce::Point<float> getCentre() const;
    void setClipBounds (juce::Rectangle<int> newClipBounds);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    void notifyMoved();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void themeChanged (int theme) override;

    juce::Rectangle<float> getArea() const noexcept { return area; }
    const std::vector<float>& getSnapGrid() const noexcept { return snapGrid; }
    bool isSnapEnabled() const noexcept { return snapEnabled; }
    bool isDragging() const noexcept { return ! notDragging; }
    juce::Colour getColour() const noexcept { return colour; }

    static constexpr float size = 28.0f;
    static constexpr float margin = size / 2.0f;

private:
    juce::RangedAudioParameter* xParameter() const;
    juce::RangedAudioParameter* yParameter() const;

    juce::AudioProcessorValueTreeState& state;
    const juce::String xParamID, yParamID;
    juce::ComponentDragger dragger;
    YEV_AdsrGraphAxisConstrainer constrainer;
    juce::Rectangle<float> area;
    juce::Rectangle<int> clipBounds;
    brenvo::AsyncAudioParameterListener xListener, yListener;
    juce::ListenerList<Listener> listeners;
    bool notDragging = true;
    juce::Point<float> centre;
    const bool pinnedToBottom;
    float areaBottom = 0.0f;
    bool snapEnabled = false;
    const int divisionCount;
    std::vector<float> snapGrid;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_AdsrGraphControlPoint)
};
