#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

// A sanitizer build counts the heap through the sanitizers' common
// allocator interface, for which GCC ships no header.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    #define YEV_SANITIZER_ALLOCATOR 1
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "HostTestSupport.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

/*  What a host does over a session: it creates the plug-in, prepares,
    plays, releases and deletes it again and again, at whatever rate and
    block size the audio device has at the moment, and may call it in an
    order the plug-in does not expect. None of it may crash or leave
    memory or open files behind. */

using namespace yev::test::host;

namespace
{
class HostLifecycle : public RealHostSuite
{
protected:
    static void SetUpTestSuite()
    {
        RealHostSuite::SetUpTestSuite();
        writeSineArchive (*folders);
    }
};

/** Bytes the allocator has handed out and not had back, including the large
    blocks it maps on their own. */
size_t heapInUse()
{
   #if YEV_SANITIZER_ALLOCATOR
    // Under a sanitizer its own allocator serves every allocation, the
    // plug-in's too, and the C library's counts stay at zero.
    return __sanitizer_get_current_allocated_bytes();
   #else
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
   #endif
}

size_t residentBytes()
{
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (size_t) resident * (size_t) sysconf (_SC_PAGESIZE);
}

int openFileDescriptors()
{
    return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles);
}

/** Lets the message thread deliver what dying instances left queued. */
void settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

juce::MidiBuffer shortChord()
{
    juce::MidiBuffer midi;
    for (const int note : { 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 2000);
    return midi;
}

void expectNormal (const juce::AudioBuffer<float>& out)
{
    for (int c = 0; c < out.getNumChannels(); ++c)
        EXPECT_EQ (firstBadSample (out.getReadPointer (c), out.getNumSamples()), -1) << "channel " << c;
}

struct Session
{
    double rate;
    int blockSize;
    bool plays;
};

/** One plug-in's life: created, prepared, maybe played, released, prepared
    again at another setting and played, released, deleted. */
void live (const juce::PluginDescription& description, const Session& session)
{
    auto instance = createInstance (description, session.rate, session.blockSize);
    ASSERT_NE (instance, nullptr);

    instance->prepareToPlay (session.rate, session.blockSize);
    if (session.plays)
        expectNormal (render (*instance, 4800, shortChord()));
    instance->releaseResources();

    const auto otherRate = session.rate == 48000.0 ? 96000.0 : 48000.0;
    instance->prepareToPlay (otherRate, 256);
    expectNormal (render (*instance, 2400, shortChord()));
    instance->releaseResources();
}

const Session sessions[] = {
    { 44100.0, 512, true },  { 48000.0, 64, false }, { 96000.0, 1024, true }, { 48000.0, 7, true },
    { 44100.0, 1, false },   { 96000.0, 333, true },  { 48000.0, 100, false }, { 44100.0, 63, true },
    { 48000.0, 512, true },  { 96000.0, 64, false },  { 44100.0, 1024, true }, { 48000.0, 333, false },
    { 96000.0, 7, true },    { 44100.0, 100, true },  { 48000.0, 1024, false }, { 96000.0, 512, true },
    { 44100.0, 256, false }, { 48000.0, 63, true },   { 96000.0, 100, false }, { 44100.0, 7, true },
};
} // namespace

TEST_F (HostLifecycle, LivesAndDiesRepeatedlyWithoutLeaving)
{
    // The first lives load the module and the host's and plug-in's shared
    // objects, which stay for the process.
    live (*description, sessions[0]);
    live (*description, sessions[1]);
    settle();

    const auto heapBefore = heapInUse();
    const auto residentBefore = residentBytes();
    const auto filesBefore = openFileDescriptors();

    // What one living instance takes, as the yardstick for a leak.
    size_t instanceFootprint = 0;
    {
        auto instance = createInstance (*description);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 512);
        instanceFootprint = heapInUse() - heapBefore;
    }
    settle();
    ASSERT_GT (instanceFootprint, 1u << 20);

    for (const auto& session : sessions)
    {
        SCOPED_TRACE (juce::String (session.rate) + " Hz, blocks of " + juce::String (session.blockSize));
        live (*description, session);
    }

    settle();

    const auto heapGrowth = (double) heapInUse() - (double) heapBefore;
    const auto residentGrowth = (double) residentBytes() - (double) residentBefore;

    // Twenty lives that each kept even a small part of an instance (about
    // 100 MB) would show here; the allocator's own slack is some kilobytes.
    EXPECT_LT (heapGrowth, 0.05 * (double) instanceFootprint) << "footprint " << instanceFootprint;
    EXPECT_LT (residentGrowth, 2.0 * (double) instanceFootprint) << "footprint " << instanceFootprint;
    EXPECT_NEAR (openFileDescriptors(), filesBefore, 2);
}

TEST_F (HostLifecycle, ProcessingBeforePrepareIsHarmless)
{
    auto instance = createInstance (*description);
    ASSERT_NE (instance, nullptr);

    // Through JUCE's host: it guards the call itself, the block stays silent.
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    auto midi = shortChord();
    instance->processBlock (block, midi);
    expectNormal (block);

    // Straight at the plug-in's audio processor, as a less careful host might
    // call it before it was ever activated.
    auto* component = static_cast<Steinberg::Vst::IComponent*> (componentOf (*instance));
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor), Steinberg::kResultOk);
    ASSERT_NE (processor, nullptr);

    std::vector<float> left (256, 1.0f), right (256, 1.0f);
    float* channels[] = { left.data(), right.data() };
    Steinberg::Vst::AudioBusBuffers output {};
    output.numChannels = 2;
    output.channelBuffers32 = channels;

    Steinberg::Vst::ProcessData data {};
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = 256;
    data.numOutputs = 1;
    data.outputs = &output;

    // Before its output bus is activated JUCE's wrapper copies nothing back to
    // the host's buffers, so what this shows is that the unprepared processor
    // returns at all (a sub-block size of zero must not loop forever) and
    // leaves the host's memory alone.
    EXPECT_EQ (processor->process (data), Steinberg::kResultTrue);
    for (const auto& channel : { left, right })
        for (const auto x : channel)
            ASSERT_EQ (x, 1.0f);
    processor->release();

    // Afterwards it prepares and plays as usual.
    instance->prepareToPlay (48000.0, 512);
    const auto out = render (*instance, 4800, shortChord());
    expectNormal (out);
    EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 0.01f);
}
