/*
 * Takes pictures of the envelope graph and the three modulation panels in both themes at full and
 * half size, saves them, and checks them by counting pixels of the theme's colours. The parameters
 * are set first, then the editor opens and the messages run until the handles have moved, and only
 * then are layout and pictures examined. A theme change also arrives through messages, so the test
 * waits for the new handle colour before each round of snapshots.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "editor/ThemeColours.h"
#include "editor/YEV_GUI_V2.h"
#include "processor/StateIDs.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

using namespace yev::test;

namespace
{
class ModSourcePictures : public ControlsSuite
{
protected:
    // The theme is stored in the processor's user settings and not in the editor, so it is put
    // back for whatever test runs next.
    void TearDown() override { setTheme (0); }

    static void setTheme (int theme)
    {
        // The stored number doubles as the index into the ThemeColours arrays used below.
        processor().getUserSettings().getTree().setProperty (StateIDs::lightMode, theme, nullptr);
    }

    /** A component's rectangle in an ancestor's coordinates. */
    static juce::Rectangle<int> inside (juce::Component& ancestor, juce::Component& c)
    {
        return ancestor.getLocalArea (&c, c.getLocalBounds());
    }
};
} // namespace

TEST_F (ModSourcePictures, EnvelopeGraphAndPanelsInBothThemesAndAtHalfSize)
{
    // Set before the editor opens, so that the graph has a definite curve with its handles away
    // from the left edge, and LFO A is drawn bipolar.
    for (const auto& [id, value] : { std::pair { "Env A Attack", 0.3f }, { "Env A Decay", 0.5f }, { "Env A Sustain", 0.6f },
                                     { "Env A Release", 0.7f }, { "Env A Attack Curve", 0.8f },
                                     { "Env A Decay/Release Curve", 0.25f }, { "LFO A Polarity", 1.0f } })
        setFromHost (id, value);

    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    auto& adsr = page.adsrPanel;
    auto& lfo = page.lfoPanel;
    auto& noise = page.noiseLfoPanel;
    auto& envelope = adsr.envelopeA;
    auto& graph = envelope.graph;
    // Handles reach their places only as messages run. Waiting for the attack handle to pass x =
    // 20 keeps the checks below from reading a graph that is not laid out yet; if it never does,
    // the test ends here.
    ASSERT_TRUE (runMessagesUntil ([&] { return graph.attackPoint.getCentre().x > 20.0f; }));

    // Every control lies inside its panel's design rectangle.
    for (auto* panel : std::initializer_list<juce::Component*> { &adsr, &lfo, &noise })
        for (auto* child : panel->getChildren())
            EXPECT_TRUE (panel->getLocalBounds().contains (child->getBounds())) << panel->getName() << ": " << child->getName();

    // These children lie one level deeper, so their bounds are relative to the envelope and must
    // be converted before they can be compared with the panel.
    for (auto* child : envelope.getChildren())
        EXPECT_TRUE (adsr.getLocalBounds().contains (inside (adsr, *child))) << child->getName();

    for (auto* child : lfo.lfoA.getChildren())
        EXPECT_TRUE (lfo.getLocalBounds().contains (inside (lfo, *child))) << child->getName();

    for (auto* handle : { &graph.attackPoint, &graph.decaySustainPoint, &graph.releasePoint })
        EXPECT_TRUE (graph.getLocalBounds().contains (handle->getBounds())) << handle->getName();

    for (const int theme : { 0, 1 })
    {
        setTheme (theme);
        const auto orange = ThemeColours::orangeAccent[theme];
        const auto text = ThemeColours::text[theme];
        // Without this wait a snapshot could still show the colours of the theme before.
        ASSERT_TRUE (runMessagesUntil ([&] { return graph.attackPoint.getColour() == orange; }));

        // At half size a picture has a quarter of the pixels, so the thresholds below shrink with
        // it: 600 becomes 150, and 60 becomes 12, a little under a quarter. The rectangles stay in
        // component units at both scales.
        for (const float scale : { 1.0f, 0.5f })
        {
            const auto what = themeName (theme) + " at " + juce::String (scale);
            const auto suffix = themeName (theme);

            const auto graphPicture = takeSnapshot (graph, scale);
            graphPicture.save ("mod_sources", "envelope_graph", suffix);
            const auto envPicture = takeSnapshot (adsr, scale);
            envPicture.save ("mod_sources", "envelope_panel", suffix);
            const auto lfoPicture = takeSnapshot (lfo, scale);
            lfoPicture.save ("mod_sources", "lfo_panel", suffix);
            const auto noisePicture = takeSnapshot (noise, scale);
            noisePicture.save ("mod_sources", "noise_lfo_panel", suffix);

            for (const auto* picture : { &graphPicture, &envPicture, &lfoPicture, &noisePicture })
                EXPECT_FALSE (picture->isBlank()) << what;

            // Handles in orange, each at its place.
            for (auto* handle : { &graph.attackPoint, &graph.decaySustainPoint, &graph.releasePoint })
                EXPECT_GT (graphPicture.countColour (handle->getBounds(), orange, 8),
                           scale == 1.0f ? 60 : 12)
                    << what;

            // The curve in the text colour: along its middle, away from the handles.
            const auto curvePixels = graphPicture.countColour (
                graph.getLocalBounds().withTrimmedTop (40).withTrimmedBottom (20), text, 8);
            // The strip leaves out the top 40 and the bottom 20 units of the graph, so the pixels
            // counted come from the curve's middle part.
            EXPECT_GT (curvePixels, scale == 1.0f ? 600 : 150) << what;

            // The titles in their colours.
            EXPECT_GT (envPicture.countColour (inside (adsr, adsr.title), text, 40), 0) << what;
            // This title is looked for in the blue accent, the envelope title in the text colour.
            // The wide tolerance of 40 takes in blended letter edges, and a single matching pixel
            // is enough.
            EXPECT_GT (noisePicture.countColour (inside (noise, noise.title),
                                                 ThemeColours::blueAccent[theme], 40),
                       0)
                << what;
        }
    }
}
