// The one message-thread timer that drives every poller: it slows down when
// nothing moves and comes back at once when something does, clients may come
// and go during a tick, and the editor's meters and scopes let it rest when
// they show nothing new.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "editor/OscilloscopeVisualiser.h"
#include "editor/panels/YEV_LevelMeter.h"
#include "modulation/Oscilloscope.h"
#include "processor/ScopeTap.h"
#include "utilities/bv_SharedTick.h"

namespace
{
using brenvo::SharedTick;

struct Client : SharedTick::Client
{
    std::function<bool()> onTick = [] { return false; };
    int ticks = 0;

    bool tick() override
    {
        ++ticks;
        return onTick();
    }
};

void tickTimes (SharedTick& tick, int n)
{
    for (int i = 0; i < n; ++i)
        tick.tickNow();
}
} // namespace

TEST (SharedTick, RestsAfterQuietTicksAndComesBackWhenAClientSeesAChange)
{
    SharedTick tick;
    Client quiet, changing;
    bool changed = false;
    changing.onTick = [&changed] { return changed; };
    tick.add (changing);
    tick.add (quiet);
    EXPECT_EQ (tick.getIntervalMs(), SharedTick::busyIntervalMs);

    tickTimes (tick, SharedTick::restAfterTicks - 1);
    EXPECT_EQ (tick.getIntervalMs(), SharedTick::busyIntervalMs) << "not yet";
    tick.tickNow();
    EXPECT_EQ (tick.getIntervalMs(), SharedTick::restIntervalMs);
    EXPECT_EQ (quiet.ticks, SharedTick::restAfterTicks);
    EXPECT_EQ (changing.ticks, SharedTick::restAfterTicks);

    // One change anywhere: the busy rate at once, and the count starts again.
    changed = true;
    tick.tickNow();
    EXPECT_EQ (tick.getIntervalMs(), SharedTick::busyIntervalMs);
    EXPECT_EQ (quiet.ticks, changing.ticks) << "a client after the one that saw a change still ticks";
    changed = false;
    tickTimes (tick, SharedTick::restAfterTicks - 1);
    EXPECT_EQ (tick.getIntervalMs(), SharedTick::busyIntervalMs);
    tick.tickNow();
    EXPECT_EQ (tick.getIntervalMs(), SharedTick::restIntervalMs);

    // A change the message thread made itself.
    tick.wake();
    EXPECT_EQ (tick.getIntervalMs(), SharedTick::busyIntervalMs);

    tick.remove (changing);
    tick.remove (quiet);
}

TEST (SharedTick, ClientsLeavingOrJoiningDuringATickMissNoOtherClient)
{
    SharedTick tick;
    std::vector<Client> clients (4);

    for (auto& c : clients)
        tick.add (c);

    // The second client takes itself and the first out during its tick.
    clients[1].onTick = [&]
    {
        tick.remove (clients[0]);
        tick.remove (clients[1]);
        return false;
    };

    Client joiner;
    clients[2].onTick = [&]
    {
        tick.add (joiner);
        return false;
    };

    tick.tickNow();
    EXPECT_EQ (clients[0].ticks, 1);
    EXPECT_EQ (clients[1].ticks, 1);
    EXPECT_EQ (clients[2].ticks, 1);
    EXPECT_EQ (clients[3].ticks, 1) << "the client after the removed ones still ticks";

    tick.tickNow();
    EXPECT_EQ (clients[0].ticks, 1);
    EXPECT_EQ (clients[1].ticks, 1);
    EXPECT_EQ (clients[3].ticks, 2);
    EXPECT_GE (joiner.ticks, 1);

    for (auto* c : { &clients[2], &clients[3], &joiner })
        tick.remove (*c);
}

TEST (SharedTick, ATickStartedFromInsideATickRunsNoClientTwice)
{
    // A client that runs the message loop (a modal menu, a wait) may let the
    // timer fire inside its own tick.
    SharedTick tick;
    Client first, nesting, last;
    bool nested = false;
    nesting.onTick = [&tick, &nested]
    {
        if (! std::exchange (nested, true))
            tick.tickNow();

        return false;
    };

    for (auto* c : { &first, &nesting, &last })
        tick.add (*c);

    tick.tickNow();
    EXPECT_EQ (first.ticks, 1);
    EXPECT_EQ (nesting.ticks, 1);
    EXPECT_EQ (last.ticks, 1);

    for (auto* c : { &first, &nesting, &last })
        tick.remove (*c);
}

TEST (SharedTick, ARestingMeterAndASettledScopeLetTheTickRest)
{
    juce::SharedResourcePointer<SharedTick> tick;

    ScopeTap tap;
    tap.prepare (64);
    YEV_LevelMeter meter (tap.getRing (0));

    Oscilloscope ring;
    Oscilloscope::Visualiser scope (&ring);
    scope.setSize (60, 30);

    // Long enough for the scope to settle and for every other client of the
    // process to have delivered what it had.
    tickTimes (*tick, 4 * SharedTick::restAfterTicks);
    EXPECT_TRUE (scope.isSettled());
    EXPECT_EQ (meter.getFrameIndex(), 0);
    EXPECT_EQ (tick->getIntervalMs(), SharedTick::restIntervalMs);

    // Sound in the meter's ring: the busy rate, and the needle moves.
    juce::AudioBuffer<float> block (2, 64);

    for (int i = 0; i < 64; ++i)
        for (int channel = 0; channel < 2; ++channel)
            block.setSample (channel, i, i % 2 == 0 ? 0.8f : -0.8f);

    tap.push (block, 64);
    tick->tickNow();
    EXPECT_GT (meter.getFrameIndex(), 0);
    EXPECT_EQ (tick->getIntervalMs(), SharedTick::busyIntervalMs);

    // Silence again: once the needle is down, the tick may rest again.
    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    tap.push (silence, 64);
    tickTimes (*tick, 4 * SharedTick::restAfterTicks);
    EXPECT_EQ (meter.getFrameIndex(), 0);
    EXPECT_EQ (tick->getIntervalMs(), SharedTick::restIntervalMs);

    // A moving scope keeps it busy.
    std::vector<float> samples (129 * 8);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin ((float) i * 0.01f);

    ring.pushSamples (samples.data(), (int) samples.size());
    tick->tickNow();
    EXPECT_FALSE (scope.isSettled());
    EXPECT_EQ (tick->getIntervalMs(), SharedTick::busyIntervalMs);
}
