/*
 * Checks how a line of points becomes a 2048-sample table, and how the line is edited, announced
 * to listeners, read from a second thread and stored as XML. A typical test fills a line through
 * setPoints or a preset call, takes a copy of the table with readTable, and compares single
 * samples with values worked out by hand, where sample j stands for x = j / 2048.
 * RecordingListener counts the calls a line sends, which shows how many renders an edit caused.
 * The file tests share a fixture that supplies a preset folder and builds XML text, and they
 * follow a shape from disk through validation and parsing to copyFrom and the rendered table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <csignal>
#include <functional>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "modulation/LineGenerator.h"
#include "support/TestFolders.h"
#include "support/Waiting.h"

namespace
{
using Table = std::array<float, LineGenerator::tableSize>;

/** Copies the rendered table the way a message-thread reader does. */
Table readTable (LineGenerator& line)
{
    Table table {};
    // The lock is held for the whole copy so that no render can swap or rewrite samples halfway.
    // Returning the table by value lets the callers run their checks without the lock. A
    // juce::SpinLock is not re-entrant, so this must not be called while the same thread already
    // holds the line's lock.
    const juce::SpinLock::ScopedLockType sl (line.getLock());
    const auto* samples = line.getTable()->getBuffer().getReadPointer (0);
    std::copy (samples, samples + LineGenerator::tableSize, table.begin());
    return table;
}

/** The points' x positions at the precision the line renders with. */
std::vector<float> pointXs (const LineGenerator& line)
{
    // The tree stores x as a double, so 0.1 and 0.1f would differ there. Narrowing to float lets
    // the tests compare with plain literals.
    std::vector<float> xs;

    for (const auto& point : line.getValueTree())
        xs.push_back ((float) (double) point[LineGeneratorIDs::x]);

    return xs;
}

// Each array is x, y, power. Clearing first removes the default triangle's points as well. Points
// that share an x keep the order given here, which the vertical step test relies on.
void setPoints (LineGenerator& line, std::initializer_list<std::array<float, 3>> points)
{
    line.getValueTree().removeAllChildren (nullptr);

    for (const auto& p : points)
        line.addPoint (p[0], p[1], p[2]);
}

// Records what a line sends. In these tests it is declared after the line and so destroyed before
// it, which is why each test that adds one removes it again at the end.
struct RecordingListener : LineGenerator::Listener
{
    void lineChanged() override
    {
        ++lineChanges;
        if (log != nullptr)
            log->push_back (name);
        // Runs last, so the count and the log already include this call when the hook changes the
        // listener list.
        if (onLineChanged)
            onLineChanged();
    }

    void polarityChanged (bool isBipolar) override { polarities.push_back (isBipolar); }

    int lineChanges = 0;
    std::vector<bool> polarities;
    // Not owned. Two listeners may point at the same vector, which then shows the order in which
    // they were called. Null turns logging off.
    std::vector<char>* log = nullptr;
    char name = '?';
    std::function<void()> onLineChanged;
};

//==============================================================================
TEST (LineGeneratorRender, NewGeneratorIsTheNamedTriangle)
{
    LineGenerator line;

    EXPECT_TRUE (line.getValueTree().hasType ("LineGenerator"));
    EXPECT_EQ (line.getValueTree()["name"].toString(), "Load Shape Preset");
    EXPECT_EQ (pointXs (line), (std::vector<float> { 0.0, 0.5, 1.0 }));
    EXPECT_FALSE (line.isBipolar());

    {
        // The inner block releases the lock before readTable takes it again below. Without the
        // block the second lock would spin forever on this thread.
        const juce::SpinLock::ScopedLockType sl (line.getLock());
        EXPECT_EQ (line.getTable()->getName(), "Line Source");
        EXPECT_EQ (line.getTable()->getBuffer().getNumChannels(), 1);
        EXPECT_EQ (line.getTable()->getBuffer().getNumSamples(), 2048);
    }

    // The rising half covers samples 0 to 1024, so sample 512 is 512 / 1024 = 0.5. On the way
    // down, sample 1026 lies 2 of 1024 steps past the peak. These values are exact in binary, so
    // the checks need no tolerance.
    const auto table = readTable (line);
    EXPECT_EQ (table[0], 0.0f);
    EXPECT_EQ (table[512], 0.5f);
    EXPECT_EQ (table[1023], 1023.0f / 1024.0f);
    EXPECT_EQ (table[1024], 1.0f) << "the peak at x = 0.5";
    EXPECT_EQ (table[1025], 1.0f) << "the crossing sample still belongs to the rising segment";
    EXPECT_EQ (table[1026], 1.0f - 2.0f / 1024.0f);
    EXPECT_EQ (table[2047], 1.0f / 1024.0f);
}

TEST (LineGeneratorRender, StraightRisingLineIsTheIndexOverTableSize)
{
    LineGenerator line;
    line.setLinear();

    const auto table = readTable (line);

    // The last sample is 2047 / 2048, not 1: the point at x = 1 lies one step past the end of the
    // table.
    for (int j = 0; j < LineGenerator::tableSize; ++j)
        ASSERT_EQ (table[(size_t) j], (float) j / 2048.0f) << "index " << j;
}

TEST (LineGeneratorRender, LastSegmentWrapsToTheFirstPointOnePeriodLater)
{
    LineGenerator line;
    // With no point at x = 1, the last segment runs from (0.5, 1) to the first point repeated at x
    // = 1.0 with y = 0. Sample 1536 is x = 0.75, halfway down, hence 0.5.
    setPoints (line, { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f } });

    const auto table = readTable (line);
    EXPECT_EQ (table[1024], 1.0f);
    EXPECT_EQ (table[1536], 0.5f);
    EXPECT_EQ (table[2047], 1.0f / 1024.0f);
}

TEST (LineGeneratorRender, BeforeTheFirstPointTheLineHoldsItsValue)
{
    LineGenerator line;
    setPoints (line, { { 0.25f, 0.8f, 0.0f }, { 0.75f, 0.2f, 0.0f } });

    const auto table = readTable (line);
    EXPECT_EQ (table[0], 0.8f);
    EXPECT_EQ (table[512], 0.8f);
    // x = 0.5 is halfway between 0.25 and 0.75, so the value is halfway between 0.8 and 0.2.
    EXPECT_FLOAT_EQ (table[1024], 0.5f);
    // After the last point the line heads for the first point's value at x = 1.25.
    EXPECT_FLOAT_EQ (table[1536], 0.2f);
    // The closing segment is 0.5 long (0.75 to 1.25) and rises by 0.6 (0.2 to 0.8). The table ends
    // about halfway along it, near 0.5, and then starts again at 0.8.
    EXPECT_FLOAT_EQ (table[2047], 0.2f + 0.6f * (2047.0f / 2048.0f - 0.75f) / 0.5f);
}

TEST (LineGeneratorRender, EqualXMakesAVerticalStep)
{
    LineGenerator line;
    // The two points at 0.5 differ only in y, so the segment between them has zero length and must
    // not lead to a division by zero.
    setPoints (line, { { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } });

    const auto table = readTable (line);
    // Sample 1025 is just past x = 0.5 but still takes the end value of the flat segment before
    // the step, as the triangle's crossing sample does. The jump shows from sample 1026 on.
    EXPECT_EQ (table[1025], 0.0f);
    EXPECT_EQ (table[1026], 1.0f);
    EXPECT_EQ (table[2047], 1.0f);
}

TEST (LineGeneratorRender, FewerThanTwoPointsAreSilent)
{
    LineGenerator line;
    // A single point at y = 1 renders as zeros, not as a constant 1, because a segment needs two
    // ends.
    setPoints (line, { { 0.5f, 1.0f, 0.0f } });

    for (auto value : readTable (line))
        ASSERT_EQ (value, 0.0f);

    line.getValueTree().removeAllChildren (nullptr);

    for (auto value : readTable (line))
        ASSERT_EQ (value, 0.0f);
}

TEST (LineGeneratorRender, CurveLaw)
{
    // The expected value agrees with (exp (1.5) - 1) / (exp (3) - 1) = 3.4817 / 19.0855 = 0.18243.
    // At the middle the opposite power gives the mirrored value, 1 - 0.18243.
    EXPECT_NEAR (LineGenerator::curve (0.5f, 3.0f), 0.18243f, 1.0e-5f);
    EXPECT_NEAR (LineGenerator::curve (0.5f, -3.0f), 1.0f - 0.18243f, 1.0e-5f);
    // The threshold itself is already curved: 0.0099 returns the input unchanged, while 0.01 on
    // the next line does not.
    EXPECT_EQ (LineGenerator::curve (0.3f, 0.0099f), 0.3f) << "below 0.01 the segment is straight";
    EXPECT_NE (LineGenerator::curve (0.3f, 0.01f), 0.3f);
    EXPECT_FLOAT_EQ (LineGenerator::curve (1.0f, 20.0f), 1.0f);
    EXPECT_FLOAT_EQ (LineGenerator::curve (0.0f, -20.0f), 0.0f);

    LineGenerator line;
    // The power sits on the first point, so a segment takes its bend from the point it starts at,
    // and the last point's power plays no part in it.
    setPoints (line, { { 0.0f, 0.0f, 3.0f }, { 1.0f, 1.0f, 0.0f } });
    EXPECT_NEAR (readTable (line)[1024], 0.18243f, 1.0e-5f);
}

TEST (LineGeneratorRender, PowersBeyondSinglePrecisionStayFiniteAndMonotonic)
{
    // Files are not range checked; exp (200) overflows a float.
    for (const auto power : { 89.0f, 200.0f, 1.0e30f, -200.0f })
    {
        LineGenerator line;
        setPoints (line, { { 0.0f, 0.0f, power }, { 1.0f, 1.0f, 0.0f } });

        const auto table = readTable (line);

        for (size_t j = 0; j < table.size(); ++j)
        {
            ASSERT_TRUE (std::isfinite (table[j])) << "power " << power << " index " << j;
            ASSERT_GE (table[j], 0.0f);
            ASSERT_LE (table[j], 1.0f);
            // Index 0 has no predecessor. Later samples may equal the one before, because a very
            // steep curve stays flat over long stretches.
            if (j > 0)
            {
                ASSERT_GE (table[j], table[j - 1]) << "power " << power << " index " << j;
            }
        }
    }
}

//==============================================================================
TEST (LineGeneratorPoints, AddedPointsAreSortedByXBeforeRendering)
{
    LineGenerator line;
    line.setLinear();
    // Sample 512 is exactly x = 0.25. Had the point been rendered while still last in the tree,
    // the table would not pass through 0.9 there.
    line.addPoint (0.25f, 0.9f, 0.0f);

    EXPECT_EQ (pointXs (line), (std::vector<float> { 0.0, 0.25, 1.0 }));
    EXPECT_FLOAT_EQ (readTable (line)[512], 0.9f) << "rendered with the new point in second place";

    line.addPoint (0.75f, 0.1f, 0.0f);
    line.addPoint (0.1f, 0.1f, 0.0f);
    line.addPoint (0.5f, 0.5f, 0.0f);
    EXPECT_EQ (pointXs (line), (std::vector<float> { 0.0, 0.1, 0.25, 0.5, 0.75, 1.0 }));

    // The order is now 0, 0.1, 0.25, so child 2 is the point added first. Its y was passed as a
    // float, and the stored double is that float's value, not 0.9.
    const auto added = line.getValueTree().getChild (2);
    EXPECT_EQ ((double) added["y"], (double) 0.9f);
    EXPECT_EQ ((double) added["power"], 0.0);
}

TEST (LineGeneratorPoints, MovingAPointAloneDoesNotReorderButRenders)
{
    LineGenerator line;
    auto middle = line.getValueTree().getChild (1);
    middle.setProperty ("y", 0.5, nullptr);

    EXPECT_FLOAT_EQ (readTable (line)[1024], 0.5f);

    // Writing the property directly skips the sort that addPoint makes, and x is not limited to 1
    // either.
    middle.setProperty ("x", 2.0, nullptr);
    EXPECT_EQ (pointXs (line), (std::vector<float> { 0.0, 2.0, 1.0 }));
}

TEST (LineGeneratorPoints, MovePointSetsXAndYWithOneRender)
{
    LineGenerator line;
    RecordingListener listener;
    line.addListener (&listener);

    // Another listener of the tree (an editor's ring) still hears both.
    struct PropertyLog : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { ids.add (id.toString()); }
        juce::StringArray ids;
    } log;
    // JUCE attaches a listener to the ValueTree object it is added to, not to the shared data, so
    // this named copy has to live as long as the log is meant to hear changes.
    auto tree = line.getValueTree();
    tree.addListener (&log);

    line.movePoint (tree.getChild (1), 0.25f, 0.5f);
    EXPECT_EQ (listener.lineChanges, 1);
    EXPECT_EQ (log.ids, juce::StringArray ({ "x", "y" }));
    EXPECT_EQ (pointXs (line), (std::vector<float> { 0.0f, 0.25f, 1.0f }));

    // The one render already has the point at its new place.
    const auto table = readTable (line);
    EXPECT_FLOAT_EQ (table[512], 0.5f);
    // The falling segment runs from (0.25, 0.5) to (1, 0). At x = 0.5 it has covered 0.25 of 0.75,
    // one third, so the value is about 0.333.
    EXPECT_NEAR (table[1024], 0.5f * (1.0f - 0.25f / 0.75f), 1.0e-3f);

    // A point of another line is left alone.
    LineGenerator other;
    line.movePoint (other.getValueTree().getChild (1), 0.1f, 0.1f);
    // A point without a parent is ignored just as a foreign one is. The listener count below shows
    // that neither call caused a render.
    line.movePoint (juce::ValueTree ("Point"), 0.1f, 0.1f);
    EXPECT_EQ (listener.lineChanges, 1);
    EXPECT_EQ ((float) other.getValueTree().getChild (1)["x"], 0.5f);

    tree.removeListener (&log);
    line.removeListener (&listener);
}

TEST (LineGeneratorPoints, RemovePointTakesOnlyItsOwnChildren)
{
    LineGenerator line;
    line.removePoint (juce::ValueTree ("Point"));
    EXPECT_EQ (line.getValueTree().getNumChildren(), 3);

    line.removePoint (line.getValueTree().getChild (1));
    EXPECT_EQ (pointXs (line), (std::vector<float> { 0.0, 1.0 }));

    // The triangle's outer points both have y = 0, so the line between them is flat.
    for (auto value : readTable (line))
        ASSERT_EQ (value, 0.0f) << "the peak is gone from the table";
}

// One row of the preset test: the member function to call, the x and y it must leave in the tree,
// and table samples given as index and expected value.
struct PresetCase
{
    const char* name;
    void (LineGenerator::*apply)();
    std::vector<std::array<double, 2>> points;
    std::vector<std::pair<int, float>> samples;
};

TEST (LineGeneratorPoints, PresetShapesReplaceAllPoints)
{
    const std::vector<PresetCase> cases {
        { "triangle", &LineGenerator::setTriangle, { { 0, 0 }, { 0.5, 1 }, { 1, 0 } }, { { 512, 0.5f }, { 1536, 0.5f } } },
        { "ramp", &LineGenerator::setRamp, { { 0, 0 }, { 0.001, 0 }, { 0.999, 1 }, { 1, 1 } }, { { 1, 0.0f }, { 1024, (0.5f - 0.001f) / 0.998f }, { 2047, 1.0f } } },
        { "linear", &LineGenerator::setLinear, { { 0, 0 }, { 1, 1 } }, { { 1024, 0.5f }, { 2047, 2047.0f / 2048.0f } } },
        { "linear with midpoint", &LineGenerator::setLinearWithMidpoint, { { 0, 0 }, { 0.5, 0.5 }, { 1, 1 } }, { { 512, 0.25f }, { 1025, 0.5f }, { 1536, 0.75f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LineGenerator line;
        // A fourth, bent point goes in first, so a preset that only moved the existing points
        // would fail the count or the power check.
        line.addPoint (0.3f, 0.3f, 5.0f);
        (line.*c.apply)();

        const auto& tree = line.getValueTree();
        ASSERT_EQ (tree.getNumChildren(), (int) c.points.size());

        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            // The expected value is narrowed to float and widened again because the tree holds
            // float values as doubles. 0.001 would otherwise not compare equal.
            EXPECT_EQ ((double) tree.getChild (i)["x"], (double) (float) c.points[(size_t) i][0]);
            EXPECT_EQ ((double) tree.getChild (i)["y"], (double) (float) c.points[(size_t) i][1]);
            EXPECT_EQ ((double) tree.getChild (i)["power"], 0.0);
        }

        const auto table = readTable (line);

        for (const auto& [index, expected] : c.samples)
            EXPECT_NEAR (table[(size_t) index], expected, 1.0e-6f) << "index " << index;
    }
}

TEST (LineGeneratorPoints, CopyFromReplacesNameAndPointsWithOneRender)
{
    LineGenerator source;
    source.setRamp();
    source.getValueTree().setProperty ("name", "Saw", nullptr);

    LineGenerator line;
    RecordingListener listener;
    line.addListener (&listener);
    line.copyFrom (source.getValueTree());

    EXPECT_EQ (line.getValueTree()["name"].toString(), "Saw");
    EXPECT_EQ (pointXs (line), pointXs (source));
    EXPECT_EQ (readTable (line), readTable (source));
    EXPECT_EQ (listener.lineChanges, 1) << "one render for the whole copy, not one per point and property";
    EXPECT_FALSE (line.getValueTree().getChild (0) == source.getValueTree().getChild (0)) << "points are copies";

    // Source and target are the same tree here. Clearing the target before reading the source
    // would lose all four points of the ramp.
    line.copyFrom (line.getValueTree());
    EXPECT_EQ (line.getValueTree().getNumChildren(), 4) << "copying a line onto itself keeps it";

    line.removeListener (&listener);
}

TEST (LineGeneratorPoints, CopyFromPutsPointsOutOfOrderInOrderOfX)
{
    // As a hand-edited patch may hold them; the two at 0.5 make a step down.
    juce::ValueTree source (LineGeneratorIDs::lineGenerator);

    // The point with y = 1 comes before the one with y = 0 at the same x. The sort has to keep
    // that order, or the step would go up instead of down.
    for (const auto& [x, y] : { std::pair { 0.8, 0.3 }, { 0.2, 0.0 }, { 0.5, 1.0 }, { 0.5, 0.0 } })
    {
        juce::ValueTree point (LineGeneratorIDs::point);
        point.setProperty (LineGeneratorIDs::x, x, nullptr);
        point.setProperty (LineGeneratorIDs::y, y, nullptr);
        point.setProperty (LineGeneratorIDs::power, 0.0, nullptr);
        source.appendChild (point, nullptr);
    }

    LineGenerator line, pointByPoint;
    line.copyFrom (source);
    setPoints (pointByPoint, { { 0.2f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 0.5f, 0.0f, 0.0f }, { 0.8f, 0.3f, 0.0f } });

    EXPECT_EQ (pointXs (line), (std::vector<float> { 0.2f, 0.5f, 0.5f, 0.8f }));
    // The source holds doubles such as 0.3 and the other line holds 0.3f. The tables can match
    // exactly only if both render from the same float values.
    EXPECT_EQ (readTable (line), readTable (pointByPoint));
}

//==============================================================================
TEST (LineGeneratorListeners, PolarityAndLineNotificationsAreSeparate)
{
    LineGenerator line;
    RecordingListener a, b;
    line.addListener (&a);
    line.addListener (&b);
    line.addListener (&a);

    EXPECT_EQ (a.lineChanges, 0) << "a new listener hears nothing until the next change";

    line.setBipolar (true);
    EXPECT_TRUE (line.isBipolar());
    EXPECT_EQ (a.polarities, std::vector<bool> { true }) << "once, although added twice";
    EXPECT_EQ (b.polarities, std::vector<bool> { true });
    EXPECT_EQ (a.lineChanges, 0);

    // The calls arrive before setLinear returns. The number of renders is left open here; what
    // matters is that both listeners hear the same number.
    line.setLinear();
    EXPECT_GT (a.lineChanges, 0);
    EXPECT_EQ (a.polarities.size(), 1u) << "a render sends only lineChanged";
    EXPECT_EQ (a.lineChanges, b.lineChanges);

    EXPECT_EQ (readTable (line)[1024], 0.5f) << "the table stays 0..1; readers apply the polarity";

    line.removeListener (&a);
    line.removeListener (&b);
}

TEST (LineGeneratorListeners, PendingNotificationsReachNewestListenerFirst)
{
    LineGenerator line;
    std::vector<char> order;
    RecordingListener first, second;
    first.name = 'a';
    second.name = 'b';
    first.log = second.log = &order;
    line.addListener (&first);
    line.addListener (&second);

    line.notifyListeners();
    EXPECT_TRUE (order.empty()) << "nothing is pending after construction";

    // Marks both kinds of message, so one notifyListeners call sends the line change and the
    // current polarity, which is false by default.
    line.markAllPending();
    line.notifyListeners();
    EXPECT_EQ (order, (std::vector<char> { 'b', 'a' }));
    EXPECT_EQ (first.polarities, std::vector<bool> { false });

    line.notifyListeners();
    EXPECT_EQ (order.size(), 2u) << "delivered once";

    line.removeListener (&first);
    line.removeListener (&second);
}

TEST (LineGeneratorListeners, ListenerMayRemoveAnotherDuringTheCall)
{
    LineGenerator line;
    RecordingListener first, second;
    line.addListener (&first);
    line.addListener (&second);
    // The newest listener is called first, so this removes the older one while the round is still
    // running. The older one must then be skipped, and its count stays 0.
    second.onLineChanged = [&] { line.removeListener (&first); };

    line.setLinear();

    EXPECT_EQ (first.lineChanges, 0);
    EXPECT_GT (second.lineChanges, 0);
    line.removeListener (&second);
}

TEST (LineGeneratorThreads, AReaderThatOnlyTriesTheLockNeverSeesAMixedTable)
{
    // Every table either shape renders (and every step in between) is one
    // constant, so a copy that mixes two renders shows up as two values.
    LineGenerator low, high, line;
    setPoints (low, { { 0.0f, 0.25f, 0.0f }, { 1.0f, 0.25f, 0.0f } });
    setPoints (high, { { 0.0f, 0.75f, 0.0f }, { 1.0f, 0.75f, 0.0f } });

    // The line starts as one of them, not as its default triangle, which a
    // reader started before the first copy would rightly see.
    line.copyFrom (low.getValueTree());

    std::atomic<bool> done { false };
    std::atomic<int> copies { 0 }, mixed { 0 };

    // Nothing between starting this thread and joining it may leave the test early, since
    // destroying a joinable std::thread ends the program. That is why the checks come after the
    // join.
    std::thread reader ([&] {
        Table copy {};

        while (! done.load())
        {
            {
                // Trying instead of waiting means this thread never blocks on a render. A failed
                // attempt only goes round the loop again and counts nothing.
                const juce::SpinLock::ScopedTryLockType sl (line.getLock());

                if (! sl.isLocked())
                    continue;

                const auto* samples = line.getTable()->getBuffer().getReadPointer (0);
                std::copy (samples, samples + LineGenerator::tableSize, copy.begin());
                ++copies;
            }

            // Runs after the lock is released, so the comparison does not hold up the writer. One
            // sample that differs from the first is enough to show a mix.
            if (std::any_of (copy.begin(), copy.end(), [&] (float v) { return v != copy[0]; }))
                ++mixed;

            std::this_thread::yield();
        }
    });

    for (int i = 0; i < 300; ++i)
        line.copyFrom (((i & 1) != 0 ? high : low).getValueTree());

    // The writer may finish its 300 copies before the reader has had much time, so the test waits
    // for at least ten table copies. With none, a mixed count of 0 would prove nothing.
    const bool copied = yev::test::waitUntil ([&] { return copies.load() >= 10; });

    done = true;
    reader.join();

    EXPECT_TRUE (copied) << "the reader stopped copying";
    EXPECT_EQ (mixed.load(), 0);
    // The last index is 299, which is odd, so the final copy comes from high and the table holds
    // 0.75.
    EXPECT_EQ (readTable (line)[100], 0.75f);
}

//==============================================================================
class LineGeneratorFiles : public ::testing::Test
{
protected:
    // Must stay above folder: members are initialised in the order they are declared, and the
    // preset path has to be looked up once the test folders are in place.
    yev::test::ScopedTestFolders folders;
    juce::File folder = LineGenerator::getShapePresetFolder();

    juce::File write (const juce::String& fileName, const juce::String& text)
    {
        folder.createDirectory();
        auto file = folder.getChildFile (fileName);
        file.replaceWithText (text);
        return file;
    }

    // Joins the parts without escaping anything, so a test can put malformed values into the
    // attributes or points on purpose.
    static juce::String lineXml (const juce::String& root, const juce::String& rootAttributes, const juce::String& points)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " " + rootAttributes + ">" + points + "</" + root + ">\n";
    }

    // Spreads the points evenly from x = 0 to x = 1. The count must be at least 2 because the step
    // is 1 / (count - 1).
    static juce::String manyPoints (int count)
    {
        juce::String points;
        for (int i = 0; i < count; ++i)
            points << "<Point x=\"" << juce::String ((double) i / (count - 1)) << "\" y=\"0.5\" power=\"0\"/>";
        return points;
    }

    static juce::String twoPoints()
    {
        return "<Point x=\"0.0\" y=\"0.0\" power=\"0.0\"/><Point x=\"1.0\" y=\"1.0\" power=\"0.0\"/>";
    }
};

TEST_F (LineGeneratorFiles, ShapeFolderLivesInTheSharedProductFolder)
{
    EXPECT_EQ (folder, folders.sharedData().getChildFile ("Brenvo/YEV/LFO Shape Presets"));
    EXPECT_EQ (LineGenerator::getDefaultUserShapeFile(), folder.getChildFile ("User/LFO Preset.xml"));
}

TEST_F (LineGeneratorFiles, SaveNamesTheLineAndLoadsBackTheSameShape)
{
    LineGenerator line;
    setPoints (line, { { 0.0f, 0.1f, 0.0f }, { 0.3f, 0.9f, -4.5f }, { 0.7f, 0.2f, 12.0f }, { 1.0f, 0.1f, 0.0f } });

    const auto file = folder.getChildFile ("User/Wobble.xml");
    // Saving also renames the line after the file, which the next check and the name attribute in
    // the written text both show.
    ASSERT_TRUE (line.saveToFile (file)) << "the missing User folder is created";
    EXPECT_EQ (line.getValueTree()["name"].toString(), "Wobble");
    EXPECT_TRUE (LineGenerator::isValidShapeFile (file));
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<LineGenerator name=\"Wobble\">"));
    EXPECT_TRUE (text.contains ("\r\n  <Point"));

    const auto parsed = juce::parseXML (file);
    ASSERT_NE (parsed, nullptr);

    LineGenerator loaded;
    loaded.copyFrom (juce::ValueTree::fromXml (*parsed));
    EXPECT_EQ (loaded.getValueTree()["name"].toString(), "Wobble");
    EXPECT_EQ (pointXs (loaded), pointXs (line));
    // Exact equality means the text carries enough digits for x, y and power to come back as the
    // same floats.
    EXPECT_EQ (readTable (loaded), readTable (line));
}

TEST_F (LineGeneratorFiles, SaveNameIsTheFileNameWithoutItsLastExtension)
{
    LineGenerator line;
    // Only the part after the last dot is dropped, so a dot inside the name survives.
    ASSERT_TRUE (line.saveToFile (folder.getChildFile ("Slow.Rise.xml")));
    EXPECT_EQ (line.getValueTree()["name"].toString(), "Slow.Rise");

    ASSERT_TRUE (line.saveToFile (folder.getChildFile ("NoExtension")));
    EXPECT_EQ (line.getValueTree()["name"].toString(), "NoExtension");
}

TEST_F (LineGeneratorFiles, FailedSaveLeavesTheExistingFileAsItWas)
{
    LineGenerator small;
    const auto file = folder.getChildFile ("Keep.xml");
    ASSERT_TRUE (small.saveToFile (file));
    const auto original = file.loadFileAsString();

    // 399 added points and the three default ones need far more than the 4096 bytes allowed below,
    // while the file saved from the small line fits.
    LineGenerator big;
    for (int i = 1; i < 400; ++i)
        big.addPoint ((float) i / 400.0f, 0.5f, 1.0f);

    struct rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignoring it makes
    // the write return an error instead, which is the failure saveToFile has to handle.
    auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    // Only the soft limit is lowered. A process may raise that again up to its hard limit, so the
    // restore works without special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    const auto saved = big.saveToFile (file);

    // Limit and handler apply to the whole process, so both are put back before any check runs and
    // before other files are written.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    EXPECT_EQ (big.getValueTree()["name"].toString(), LineGeneratorIDs::defaultName) << "the line keeps its name";
    EXPECT_EQ (file.loadFileAsString(), original);
    EXPECT_TRUE (LineGenerator::isValidShapeFile (file));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "the partial temporary file is removed";
}

TEST_F (LineGeneratorFiles, SavingOntoAFolderOrAnEmptyPathFails)
{
    LineGenerator line;
    const auto target = folder.getChildFile ("Taken.xml");
    ASSERT_TRUE (target.createDirectory());

    EXPECT_FALSE (line.saveToFile (target));
    EXPECT_TRUE (target.isDirectory());
    EXPECT_FALSE (line.saveToFile (juce::File()));
    // The search counts files only, so the folder named Taken.xml is not included and 0 means no
    // temporary file stayed behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
}

TEST_F (LineGeneratorFiles, ValidationRejectsWhatIsNoLine)
{
    struct Case
    {
        const char* what;
        juce::String text;
    };

    const std::vector<Case> cases {
        { "wrong root", lineXml ("OSC_PRESET", "name=\"Osc\"", twoPoints()) },
        { "root without name", lineXml ("LineGenerator", "", twoPoints()) },
        { "one point", lineXml ("LineGenerator", "name=\"One\"", "<Point x=\"0\" y=\"0\" power=\"0\"/>") },
        { "no points", lineXml ("LineGenerator", "name=\"None\"", "") },
        { "not XML", "x,y,power\n0,0,0\n1,1,0\n" },
        { "broken XML", "<LineGenerator name=\"Cut\"><Point x=\"0\" y=\"0\"/><Point x=" },
        { "empty file", "" },
        { "a point that is no number", lineXml ("LineGenerator", "name=\"NaN\"", "<Point x=\"nan\" y=\"0\" power=\"0\"/><Point x=\"1\" y=\"1\" power=\"0\"/>") },
        { "a child that is no point", lineXml ("LineGenerator", "name=\"Foo\"", twoPoints() + "<Foo x=\"0.5\" y=\"0.5\" power=\"0\"/>") },
        { "y above 1", lineXml ("LineGenerator", "name=\"High\"", "<Point x=\"0\" y=\"1.5\" power=\"0\"/><Point x=\"1\" y=\"1\" power=\"0\"/>") },
        { "x below 0", lineXml ("LineGenerator", "name=\"Left\"", "<Point x=\"-0.1\" y=\"0\" power=\"0\"/><Point x=\"1\" y=\"1\" power=\"0\"/>") },
        { "power beyond 20", lineXml ("LineGenerator", "name=\"Bent\"", "<Point x=\"0\" y=\"0\" power=\"20.5\"/><Point x=\"1\" y=\"1\" power=\"0\"/>") },
        { "a point without y", lineXml ("LineGenerator", "name=\"NoY\"", "<Point x=\"0\" power=\"0\"/><Point x=\"1\" y=\"1\" power=\"0\"/>") },
        { "2049 points", lineXml ("LineGenerator", "name=\"Many\"", manyPoints (2049)) },
    };

    for (const auto& c : cases)
    {
        const auto file = write ("case.xml", c.text);
        EXPECT_FALSE (LineGenerator::isValidShapeFile (file)) << c.what;
        // readShapeFile has to agree with the yes-or-no check: a rejected file gives an invalid
        // tree, not a partly filled one.
        EXPECT_FALSE (LineGenerator::readShapeFile (file).isValid()) << c.what;
    }

    juce::MemoryBlock binary;
    // Appends the first byte of the counter each time. On a little-endian machine that is its
    // lowest byte, so the block runs through 0 to 255 sixteen times.
    for (int i = 0; i < 4096; ++i)
        binary.append (&i, 1);
    const auto binaryFile = folder.getChildFile ("binary.xml");
    ASSERT_TRUE (binaryFile.replaceWithData (binary.getData(), binary.getSize()));
    EXPECT_FALSE (LineGenerator::isValidShapeFile (binaryFile)) << "binary data";

    EXPECT_FALSE (LineGenerator::isValidShapeFile (folder.getChildFile ("missing.xml")));
    EXPECT_FALSE (LineGenerator::isValidShapeFile (folder)) << "a folder";
    EXPECT_FALSE (LineGenerator::isValidShapeFile (juce::File()));

    // The edges of the ranges still make a shape.
    EXPECT_TRUE (LineGenerator::isValidShapeFile (write ("edges.xml", lineXml ("LineGenerator", "name=\"Edges\"",
        "<Point x=\"0\" y=\"1\" power=\"-20\"/><Point x=\"1.0\" y=\"0.0\" power=\"20\"/>"))));
    // 2048 points is the most a file may hold; the case with 2049 above is one too many.
    EXPECT_TRUE (LineGenerator::isValidShapeFile (write ("full.xml", lineXml ("LineGenerator", "name=\"Full\"", manyPoints (2048)))));
}

TEST_F (LineGeneratorFiles, DeeplyNestedFilesAreRejectedWithoutExhaustingTheStack)
{
    const auto nestedPoint = [] (int levels)
    {
        juce::MemoryOutputStream text;
        text << "<Point x=\"0\" y=\"0\" power=\"0\">";
        // The attribute values, the comment and the CDATA section hold characters that look like
        // tags. Each level has two such decoys, so counting them would put the shallow file at 182
        // levels instead of 62.
        for (int i = 0; i < levels; ++i)
            text << "<n a='>' b=\"/>\"><!-- <n> --><![CDATA[<n>]]>";
        for (int i = 0; i < levels; ++i)
            text << "</n>";
        text << "</Point><Point x=\"1\" y=\"1\" power=\"0\"/>";
        return text.toString();
    };

    EXPECT_TRUE (LineGenerator::isValidShapeFile (write ("shallow.xml", lineXml ("LineGenerator", "name=\"Deep\"", nestedPoint (60)))))
        << "a line 62 levels deep is still read";
    // A parser that calls itself once per level would need about 100000 nested calls here, so the
    // depth has to be noticed before such a parse gets that far.
    EXPECT_FALSE (LineGenerator::isValidShapeFile (write ("deep.xml", lineXml ("LineGenerator", "name=\"Deep\"", nestedPoint (100000)))));
}

TEST_F (LineGeneratorFiles, OddPointValuesMakeNoShapeFileButArePlayedSafely)
{
    // A shape file must hold points in range; a line tree that reaches the
    // line another way (a patch) is read without range checks, and text that
    // is no finite number reads as 0.
    struct Case
    {
        const char* what;
        juce::String points;
        std::vector<double> sortedXs;
        float valueAtHalf;
        bool validShapeFile;
    };

    const std::vector<Case> cases {
        { "points out of order",
          "<Point x=\"1.0\" y=\"1.0\" power=\"0\"/><Point x=\"0.0\" y=\"0.0\" power=\"0\"/><Point x=\"0.5\" y=\"0.2\" power=\"0\"/>",
          { 0.0, 0.5, 1.0 }, 0.2f, true },
        { "missing attributes", "<Point/><Point x=\"1.0\" y=\"1.0\"/>", { 0.0, 1.0 }, 0.5f, false },
        { "text for numbers", "<Point x=\"zero\" y=\"low\" power=\"bent\"/><Point x=\"1\" y=\"1\" power=\"0\"/>", { 0.0, 1.0 }, 0.5f, false },
        { "non-finite numbers", "<Point x=\"nan\" y=\"inf\" power=\"-inf\"/><Point x=\"1\" y=\"1\" power=\"nan\"/>", { 0.0, 1.0 }, 0.5f, false },
        { "huge numbers", "<Point x=\"0\" y=\"-3e38\" power=\"0\"/><Point x=\"1\" y=\"3e38\" power=\"1e300\"/>", { 0.0, 1.0 }, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = write ("odd.xml", lineXml ("LineGenerator", "name=\"Odd\"", c.points));
        EXPECT_EQ (LineGenerator::isValidShapeFile (file), c.validShapeFile);

        const auto parsed = juce::parseXML (file);
        ASSERT_NE (parsed, nullptr);

        LineGenerator line;
        line.copyFrom (juce::ValueTree::fromXml (*parsed));

        std::vector<double> xs;
        for (const auto& point : line.getValueTree())
        {
            const auto x = (double) point["x"];
            // The tree may still hold text such as nan after the copy. The test maps it to 0, the
            // value the line sorts and renders it as.
            xs.push_back (std::isfinite (x) ? x : 0.0);
        }
        EXPECT_EQ (xs, c.sortedXs);

        const auto table = readTable (line);
        EXPECT_TRUE (std::all_of (table.begin(), table.end(), [] (float v) { return std::isfinite (v); }));
        // Sample 1024 is x = 0.5. Where the first point reads as (0, 0) and the second is (1, 1),
        // a straight line gives 0.5 there.
        EXPECT_FLOAT_EQ (table[1024], c.valueAtHalf);
    }
}
} // namespace
