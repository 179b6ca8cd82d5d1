#include <benchmark/benchmark.h>

#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_LibraryBounds.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFormat.h"
#include "BenchChecks.h"
#include "support/TestFolders.h"
#include "support/WideTrees.h"

/*  Hostile files refused where a user meets them: a collection whose one
    patch has 80,000 properties in its metadata, imported through the
    library, and a library cache of one entry that wide, read as at start
    (the refusal only; the rescan that follows is the library rescan's
    benchmark). The framework's reader alone took minutes for such a tree.
    Target: each refused in under 100 ms. */

namespace
{
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::MDL_Manager;

constexpr int wide = 80'000;

struct HostileFiles
{
    HostileFiles()
    {
        write (bank, yev::test::wideCollection (wide));

        juce::ValueTree entries (IDs::mdLib);
        entries.appendChild (yev::test::wideTree (IDs::patchEntry, wide), nullptr);
        write (cache, entries);

        directories = { folders.root().getChildFile ("Factory"), folders.root().getChildFile ("User") };
        directories[1].createDirectory();
    }

    static void write (const juce::File& file, const juce::ValueTree& tree)
    {
        const auto bytes = yev::test::gzipTreeStream (tree);
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    yev::test::ScopedTestFolders folders;
    juce::File bank = folders.root().getChildFile ("Wide" + MDL_Manager::getCollectionFileExtension());
    juce::File cache = folders.root().getChildFile ("KSV_md_lib.brenvo");
    juce::Array<juce::File> directories;
};

HostileFiles& files()
{
    static HostileFiles f;
    return f;
}

void HostileWideCollectionImport (benchmark::State& state)
{
    auto& f = files();
    MDL_Manager library (f.folders.root().getChildFile ("Data/KSV_md_lib.brenvo").getFullPathName(), nullptr);
    library.setDirectories (&f.directories);

    for (auto _ : state)
    {
        MDL_Manager::ImportCounts counts;

        if (library.importBank (nullptr, f.bank, counts) != MDL_Manager::importNotACollection)
            yev::bench::failCheck (state, "the wide collection was not refused");
    }
}

void HostileWideCacheRead (benchmark::State& state)
{
    auto& f = files();

    for (auto _ : state)
        if (brenvo::readRecordsFromGzipFile (f.cache, brenvo::ksv::getLibraryFileLimits()).isValid())
            yev::bench::failCheck (state, "the wide cache was not refused");
}
} // namespace

BENCHMARK (HostileWideCollectionImport)->Unit (benchmark::kMillisecond);
BENCHMARK (HostileWideCacheRead)->Unit (benchmark::kMillisecond);
