#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/YEV_AdsrGraphControlPoint.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  YEV_AdsrGraph: one envelope drawn as attack, decay and release curves with
    three handles (end of attack, end of decay at the sustain level, end of
    release).

    Built over the nine IDs of one envelope in the order of
    ParameterIDLists::getEnvelopeIDs. Each handle moves within a third of the
    width, starting at the previous handle's centre, so moving the attack
    moves the later handles with their areas. Every handle notification and
    every curve change re-lays out the whole graph from the parameters; the
    graph keeps no state of its own that could drift from them.

    Message thread only.
*/
class YEV_AdsrGraph : public juce::Component,
                      public YEV_AdsrGraphControlPoint::Listener,
                      public YEV_ThemeManager::Listener
{
public:
    YEV_AdsrGraph (juce::AudioProcessorValueTreeState& state, const juce::StringArray& envelopeIDs);
    ~YEV_AdsrGraph() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void themeChanged (int theme) override;
    void controlPointMoved (YEV_AdsrGraphControlPoint*) override { updateLayout(); }

    void updateLayout();

    /** Appends a segment from `start` to `end` to `path`, bent by the curve
        value k (positive: late rise, negative: early). */
    static void addCurveSegment (juce::Path& path, juce::Point<float> start, juce::Point<float> end, float k);

    static constexpr int curveSteps = 128;

    YEV_AdsrGraphControlPoint attackPoint;
    YEV_AdsrGraphControlPoint decaySustainPoint;
    YEV_AdsrGraphControlPoint releasePoint;

    const juce::Path& getOutlinePath() const noexcept { return outlinePath; }
    const juce::Path& getFillPath() const noexcept { return fillPath; }
    juce::Colour getLineColour() const noexcept { return lineColour; }

private:
    brenvo::DisplayParameterListener attackCurveListener, decayReleaseCurveListener;
    float attackCurve = 0.0f, decayReleaseCurve = 0.0f;
    int sectionWidth = 0, graphHeight = 0;
    juce::Path outlinePath, fillPath;
    juce::Colour lineColour, fillColour, backgroundColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_AdsrGraph)
};
