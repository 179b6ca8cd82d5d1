/*
 * Drives an envelope graph on a real page and checks that handles, parameters and the drawn curve
 * agree in both directions. Values go in as host changes or mouse drags, and the results arrive
 * through the message queue, so the tests pump messages before they read positions. Handle
 * positions are pixels in the graph's own coordinates, while parameter values are normalised from
 * 0 to 1. The curve test calls a static function and needs no display.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "editor/modulation/YEV_AdsrGraph.h"
#include "parameters/ParameterIDLists.h"
#include "support/ControlsFixture.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
constexpr int graphWidth = 512, graphHeight = 236;

/** Envelope A's graph at its size on the page. */
struct GraphPage : juce::Component
{
    GraphPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters&, juce::ValueTree&)
        : graph (state, ParameterIDLists::getEnvelopeIDs (6))
    {
        addAndMakeVisible (graph);
        graph.setBounds (10, 10, graphWidth, graphHeight);
        setSize (graphWidth + 20, graphHeight + 20);
    }

    YEV_AdsrGraph graph;
};

class EnvelopeGraph : public ControlsOnScreen<GraphPage>
{
protected:
    YEV_AdsrGraph& graph() { return page->graph; }

    static float valueOf (const juce::String& id) { return parameter (id).getValue(); }

    /** Sets parameters as the host would and waits until the handles follow. */
    void setAndSettle (std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [id, v] : values)
            setFromHost (id, v);

        // The host's changes may take effect only as messages run, so the values are polled first;
        // the flush then delivers what is still queued for the handles.
        ASSERT_TRUE (runMessagesUntil ([&]
                                       {
                                           for (const auto& [id, v] : values)
                                               if (std::abs (valueOf (id) - v) > 1.0e-6f)
                                                   return false;
                                           return true;
                                       }));
        flushMessages();
    }

    /** The lines a path is made of, as points, the start included. */
    static juce::Array<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        juce::Array<juce::Point<float>> points;

        // For both element types x1 and y1 hold the point reached. Other elements, such as a
        // closing one, add no point.
        for (juce::Path::Iterator i (path); i.next();)
            if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
                points.add ({ i.x1, i.y1 });

        return points;
    }
};
} // namespace

TEST_F (EnvelopeGraph, SustainLevelPutsTheDecayHandleBetweenTopAndBottomMargins)
{
    YEV_REQUIRE_TEST_DISPLAY();

    struct Case
    {
        float sustain;
        float centreY;
    };

    // Margins of 14 leave 236 - 28 = 208 pixels of travel, so a sustain of 0.5 lies at 14 + 104 =
    // 118.
    for (const auto c : { Case { 1.0f, 14.0f }, Case { 0.0f, graphHeight - 14.0f }, Case { 0.5f, 118.0f } })
    {
        setAndSettle ({ { "Env A Sustain", c.sustain } });
        EXPECT_EQ (graph().decaySustainPoint.getCentre().y, c.centreY) << c.sustain;
    }

    // The attack handle sits at the peak, the release handle on the floor.
    EXPECT_EQ (graph().attackPoint.getCentre().y, 14.0f);
    EXPECT_EQ (graph().releasePoint.getCentre().y, graphHeight - 14.0f);
}

TEST_F (EnvelopeGraph, SyncedHandlesSnapToOnePositionPerDivision)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setAndSettle ({ { "Env A Attack", 0.1f } });

    for (auto* point : { &graph().attackPoint, &graph().decaySustainPoint, &graph().releasePoint })
        point->setSnapEnabled (true);

    graph().updateLayout();

    auto& attack = graph().attackPoint;
    const auto area = attack.getArea();
    const auto& grid = attack.getSnapGrid();
    // 22 steps have 23 positions, as both ends of the area count.
    ASSERT_EQ (grid.size(), 23u);
    EXPECT_FLOAT_EQ (grid.front(), area.getX());
    EXPECT_FLOAT_EQ (grid.back(), area.getRight());

    // A drag to 40 % of the area lands on the ninth of 22 steps.
    const auto start = attack.getCentre();
    // 0.4 * 22 = 8.8, which rounds to step 9, a value of about 0.409.
    const juce::Point<float> target { area.getX() + 0.4f * area.getWidth(), start.y };
    host->drag (graph(), start, target);
    EXPECT_NEAR (valueOf ("Env A Attack"), 9.0f / 22.0f, 1.0e-5f);

    ASSERT_TRUE (runMessagesUntil ([&] { return std::abs (attack.getCentre().x - (area.getX() + area.getWidth() * 9.0f / 22.0f)) < 1.0f; }))
        << attack.getCentre().x;

    // Values from elsewhere show on the grid too.
    setAndSettle ({ { "Env A Attack", 0.52f } });
    // 0.52 * 22 = 11.44, so the handle shows at step 11 although the value lies between two steps.
    EXPECT_NEAR (attack.getCentre().x, (float) (int) (area.getX() + area.getWidth() * 11.0f / 22.0f), 1.0f);
}

TEST_F (EnvelopeGraph, MovingTheAttackMovesTheLaterAreasAndHandlesWithIt)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setAndSettle ({ { "Env A Attack", 0.2f }, { "Env A Decay", 0.5f }, { "Env A Release", 0.5f } });
    const auto attackBefore = graph().attackPoint.getCentre();
    const auto decayBefore = graph().decaySustainPoint.getCentre();
    const auto releaseBefore = graph().releasePoint.getCentre();
    // The areas are chained: each later one starts at the centre of the handle before it.
    EXPECT_EQ (graph().decaySustainPoint.getArea().getX(), attackBefore.x);
    EXPECT_EQ (graph().releasePoint.getArea().getX(), decayBefore.x);

    // A drag of the attack handle, which writes only the attack time.
    host->drag (graph(), attackBefore, attackBefore + juce::Point<float> (60.0f, 0.0f));
    EXPECT_NEAR (valueOf ("Env A Decay"), 0.5f, 1.0e-6f);
    // One pixel less than the drag leaves room for rounding. The flush lets the later handles
    // catch up before they are read.
    ASSERT_TRUE (runMessagesUntil ([&] { return graph().attackPoint.getCentre().x >= attackBefore.x + 59.0f; }));
    flushMessages();

    // The later handles are held to the distance the attack handle really moved, not to the 60
    // pixels asked for.
    const auto shift = graph().attackPoint.getCentre().x - attackBefore.x;
    EXPECT_NEAR (shift, 60.0f, 1.0f);
    EXPECT_EQ (graph().decaySustainPoint.getArea().getX(), graph().attackPoint.getCentre().x);
    EXPECT_NEAR (graph().decaySustainPoint.getCentre().x - decayBefore.x, shift, 1.0f);
    EXPECT_NEAR (graph().releasePoint.getCentre().x - releaseBefore.x, shift, 1.0f);
    EXPECT_EQ (graph().decaySustainPoint.getCentre().y, decayBefore.y);

    // The curve still ends at the release handle.
    const auto points = pointsOf (graph().getOutlinePath());
    ASSERT_FALSE (points.isEmpty());
    EXPECT_NEAR (points.getLast().x, graph().releasePoint.getCentre().x, 1.5f);
}

TEST_F (EnvelopeGraph, CurveSegmentsBendByTheirValue)
{
    // The y axis points down, so this segment climbs from the bottom (200) to the top (0).
    const juce::Point<float> start { 0.0f, 200.0f }, end { 100.0f, 0.0f };

    struct Case
    {
        float k;
        int lines;
    };

    // Within the tolerance of 0: one straight line; below 0.01: 128 steps
    // on the straight line; beyond: 128 steps along the exponential.
    for (const auto c : { Case { 0.0f, 1 }, Case { 1.0e-40f, 1 }, Case { 0.005f, 128 }, Case { -0.009f, 128 },
                          Case { 2.0f, 128 }, Case { -3.0f, 128 } })
    {
        juce::Path path;
        path.startNewSubPath (start);
        YEV_AdsrGraph::addCurveSegment (path, start, end, c.k);

        const auto points = pointsOf (path);
        // The starting point comes on top of one point per line.
        ASSERT_EQ (points.size(), c.lines + 1) << c.k;
        EXPECT_NEAR (points.getLast().x, end.x, 1.0e-3f) << c.k;
        EXPECT_NEAR (points.getLast().y, end.y, 1.0e-2f) << c.k;

        for (int i = 1; i < points.size(); ++i)
        {
            const auto t = points[i].x / end.x;
            const auto straight = std::abs (c.k) < 0.01f;
            // At k = 2 and t = 0.5 this gives 1.718 / 6.389 = 0.269, a y of about 146. At k = 0 it
            // would divide zero by zero, hence the straight case.
            const auto expected = straight ? t : (std::exp (c.k * t) - 1.0f) / (std::exp (c.k) - 1.0f);
            EXPECT_NEAR ((start.y - points[i].y) / start.y, expected, 2.0e-3f) << c.k << " at " << t;
        }
    }

    // A positive curve rises late, a negative one early.
    juce::Path late, early;
    YEV_AdsrGraph::addCurveSegment (late, start, end, 2.0f);
    YEV_AdsrGraph::addCurveSegment (early, start, end, -2.0f);
    // Point 63 of 128 lies just before the middle, where a straight line would be at about 101.6.
    // The late curve is still near 147 there, the early one already near 55.
    EXPECT_GT (pointsOf (late)[63].y, 100.0f);
    EXPECT_LT (pointsOf (early)[63].y, 100.0f);
}

TEST_F (EnvelopeGraph, EveryDragIsItsOwnUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setAndSettle ({ { "Env A Decay", 0.5f }, { "Env A Sustain", 0.5f } });
    // The state must have taken in the setup values before the history is cleared, or they could
    // enter it afterwards and be what the undo takes back.
    ASSERT_TRUE (waitForStateToFollowParameters());
    undoManager().clearUndoHistory();

    // An earlier edit, still in the open transaction.
    setFromHost ("Env A Depth", 0.3f);
    ASSERT_TRUE (waitForStateToFollowParameters());
    const auto depthEdited = valueOf ("Env A Depth");

    // Created after the setup, so it counts the gestures of the drag alone.
    HostWatch decayWatch (parameter ("Env A Decay"));
    const auto decayBefore = valueOf ("Env A Decay");
    const auto sustainBefore = valueOf ("Env A Sustain");
    const auto handle = graph().decaySustainPoint.getCentre();
    // A diagonal drag changes decay and sustain together, and one undo must take back both.
    host->drag (graph(), handle, handle + juce::Point<float> (30.0f, 40.0f));
    ASSERT_NE (valueOf ("Env A Decay"), decayBefore);
    ASSERT_NE (valueOf ("Env A Sustain"), sustainBefore);
    EXPECT_EQ (decayWatch.counts().begins, 1);
    EXPECT_EQ (decayWatch.counts().ends, 1);
    // Undo works on the state, so the dragged values have to reach it first.
    ASSERT_TRUE (waitForStateToFollowParameters());

    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (runMessagesUntil ([&] { return std::abs (valueOf ("Env A Decay") - decayBefore) < 1.0e-6f
                                                && std::abs (valueOf ("Env A Sustain") - sustainBefore) < 1.0e-6f; }));
    // Had the drag joined the open transaction, the undo would have taken the depth edit back as
    // well.
    EXPECT_EQ (valueOf ("Env A Depth"), depthEdited);

    // The handle went back with the values.
    ASSERT_TRUE (runMessagesUntil ([&] { return graph().decaySustainPoint.getCentre() == handle; }))
        << graph().decaySustainPoint.getCentre().toString();
}
