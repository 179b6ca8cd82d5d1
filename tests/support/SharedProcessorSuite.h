#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "ProcessorFixture.h"

namespace yev::test
{
/** A suite whose tests share one product processor (a processor is large:
    its wavetables), built before the suite's first test and destroyed after
    its last. Each suite resets what its tests change in its own SetUp.
    Suites run one after the other, so they can share the one slot. */
class SharedProcessorSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { harness = std::make_unique<ProcessorHarness>(); }
    static void TearDownTestSuite() { harness.reset(); }

    static PluginProcessor& processor() { return harness->processor(); }

    static inline std::unique_ptr<ProcessorHarness> harness;
};
} // namespace yev::test
