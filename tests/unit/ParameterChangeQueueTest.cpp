#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "parameters/ParameterChangeQueue.h"
#include "support/ParameterTestProcessor.h"

namespace
{
/** A queue of n indices with no parameters behind them; passes are run
    through drain, which hands over the indices. */
struct IndexQueue
{
    explicit IndexQueue (size_t n) : targets (n, nullptr)
    {
        indices = queue.resize (targets);
    }

    std::vector<unsigned> pass()
    {
        std::vector<unsigned> seen;
        queue.drain ([&seen] (uint32_t index) { seen.push_back (index); });
        return seen;
    }

    std::vector<ParameterBase*> targets;
    ParameterChangeQueue queue;
    std::vector<int> indices;
};
} // namespace

TEST (ParameterChangeQueue, ResizeGivesEveryIndexInOrderAndQueuesNone)
{
    IndexQueue q (184);
    ASSERT_EQ (q.indices.size(), 184u);

    for (int i = 0; i < 184; ++i)
        EXPECT_EQ (q.indices[(size_t) i], i);

    EXPECT_EQ (q.queue.getNumQueued(), 0u);
    EXPECT_TRUE (q.pass().empty());
}

TEST (ParameterChangeQueue, PopsInPushOrderAndHoldsEveryIndexOnce)
{
    IndexQueue q (8);

    for (unsigned i : { 5u, 2u, 5u, 7u, 2u, 0u })
        q.queue.push (i);

    EXPECT_EQ (q.queue.getNumQueued(), 4u);
    EXPECT_EQ (q.pass(), (std::vector<unsigned> { 5, 2, 7, 0 }));
    EXPECT_FALSE (q.queue.isQueued (5));

    // All indices at once fill N of the N + 1 ring slots; the ring wraps.
    for (int round = 0; round < 3; ++round)
    {
        for (unsigned i = 0; i < 8; ++i)
            q.queue.push ((i + (unsigned) round) % 8);

        EXPECT_EQ (q.queue.getNumQueued(), 8u);
        const auto seen = q.pass();
        ASSERT_EQ (seen.size(), 8u);
        EXPECT_EQ (seen.front(), (unsigned) round);
    }

    // Indices beyond the queue are ignored.
    q.queue.push (8);
    q.queue.push (1000000);
    EXPECT_EQ (q.queue.getNumQueued(), 0u);
}

TEST (ParameterChangeQueue, AReQueueDuringAPassLandsInTheNextPass)
{
    IndexQueue q (4);
    q.queue.push (1);
    q.queue.push (3);

    std::vector<unsigned> firstPass;
    q.queue.drain ([&] (uint32_t index)
    {
        firstPass.push_back (index);
        q.queue.push (index); // still ramping: again next time
        q.queue.push (2);     // a change from elsewhere during the pass
    });

    EXPECT_EQ (firstPass, (std::vector<unsigned> { 1, 3 }));
    EXPECT_EQ (q.pass(), (std::vector<unsigned> { 1, 2, 3 }));
    EXPECT_TRUE (q.pass().empty());
}

TEST (ParameterChangeQueue, PassUpdatesTheQueuedParameters)
{
    yev::test::ParameterTestProcessor processor;
    processor.prepareParameters (48000.0f, 64);

    // Construction and prepare leave every parameter queued once, in order.
    EXPECT_EQ (processor.queue().getNumQueued(), processor.parameters().size());

    processor.runUntilIdle (64);
    yev::test::ParameterTestProcessor::setDenormalised (processor.mode(), 0.0f);
    yev::test::ParameterTestProcessor::setDenormalised (processor.mode(), 2.0f);
    EXPECT_EQ (processor.queue().getNumQueued(), 1u);

    processor.queue().processQueued (0, 32);
    EXPECT_EQ (processor.mode().getVoiceStream (9)[1], 2.0f);
    EXPECT_EQ (processor.queue().getNumQueued(), 0u);
}

TEST (ParameterChangeQueue, ConcurrentProducersLoseNothing)
{
    // Each producer owns a set of indices and, round after round, records
    // the round in an index's version before pushing it. The consumer reads
    // the version when it is handed the index. A push that finds its index
    // already queued relies on that pending pop, so whatever happens, the
    // last version of every index must reach the consumer. Every producer
    // also hammers one shared index, and the consumer re-queues some indices
    // itself, as the audio thread does for ramping parameters.
    constexpr int numProducers = 4;
    constexpr unsigned perProducer = 40;
    constexpr unsigned sharedIndex = numProducers * perProducer;
    constexpr unsigned numIndices = sharedIndex + 1;
    constexpr int rounds = 2000;

    IndexQueue q (numIndices);
    std::vector<std::atomic<int>> version (numIndices);
    std::vector<int> seenVersion (numIndices, -1);
    std::vector<int> consumerRequeues (numIndices, 0);
    int sharedVisits = 0;
    for (auto& v : version)
        v.store (-1);

    std::atomic<int> producersRunning { numProducers };
    std::atomic<bool> go { false };
    std::vector<std::thread> producers;

    for (int p = 0; p < numProducers; ++p)
    {
        producers.emplace_back ([&, p]
        {
            std::mt19937 random ((unsigned) p + 1);

            while (! go.load())
                std::this_thread::yield();

            for (int round = 0; round < rounds; ++round)
            {
                for (unsigned k = 0; k < perProducer; ++k)
                {
                    const auto index = (unsigned) p * perProducer + (unsigned) ((k + random()) % perProducer);
                    version[index].store (round);
                    q.queue.push (index);
                }

                q.queue.push (sharedIndex);
            }

            producersRunning.fetch_sub (1);
        });
    }

    go.store (true);

    auto consume = [&] (uint32_t index)
    {
        seenVersion[index] = version[index].load();
        sharedVisits += index == sharedIndex ? 1 : 0;

        if (index % 7 == 0 && consumerRequeues[index] < 50)
        {
            ++consumerRequeues[index];
            q.queue.push (index);
        }
    };

    while (producersRunning.load() > 0)
        q.queue.drain (consume);

    for (auto& t : producers)
        t.join();

    // Finish: passes until the queue is empty (the consumer's own re-queues
    // are bounded).
    for (int i = 0; i < 100 && q.queue.getNumQueued() > 0; ++i)
        q.queue.drain (consume);

    EXPECT_EQ (q.queue.getNumQueued(), 0u);

    for (unsigned index = 0; index < sharedIndex; ++index)
    {
        // Every index was pushed at least once; its last version arrived.
        if (version[index].load() >= 0)
        {
            EXPECT_EQ (seenVersion[index], version[index].load()) << index;
        }

        EXPECT_FALSE (q.queue.isQueued (index)) << index;
    }

    EXPECT_GT (sharedVisits, 0);
    EXPECT_FALSE (q.queue.isQueued (sharedIndex));
}
