#include <benchmark/benchmark.h>

#include "BenchChecks.h"
#include "utilities/bv_SafeXml.h"

/*  A factory patch file read into the tree a load applies, the factory
    library in turn. Arg 0: the checked element reader, then the
    framework's conversion to a tree (what a load did before); arg 1: the
    tree reader, which builds the tree in its scan. */

namespace
{
void PatchFileToTree (benchmark::State& state)
{
    const bool direct = state.range (0) == 1;
    const auto files = juce::File (YEV_BUILD_DATA_DIR).getChildFile ("Patches").findChildFiles (juce::File::findFiles, false, "*.xml");

    if (files.isEmpty())
    {
        yev::bench::failCheck (state, "the factory patches are missing");
        return;
    }

    int next = 0, nodes = 0;

    for (auto _ : state)
    {
        const auto& file = files.getReference (next);
        next = (next + 1) % files.size();
        juce::ValueTree tree;

        if (direct)
        {
            tree = brenvo::parseValueTreeFileSafely (file);
        }
        else if (const auto xml = brenvo::parseXmlFileSafely (file))
        {
            tree = juce::ValueTree::fromXml (*xml);
        }

        nodes += tree.getNumChildren();
        benchmark::DoNotOptimize (tree);
    }

    if (nodes == 0)
        yev::bench::failCheck (state, "no patch was read");

    state.SetLabel (std::to_string (files.size()) + " factory patches in turn, " + (direct ? "tree reader" : "element reader and conversion"));
}
} // namespace

BENCHMARK (PatchFileToTree)->DenseRange (0, 1)->Unit (benchmark::kMillisecond);
