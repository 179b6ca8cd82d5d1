#pragma once

#include "ReferenceCountedMipMapTable.h"
#include "SampleFiles.h"
#include "SharedSampleCache.h"
#include "TableRequest.h"

#include <array>
#include <atomic>
#include <memory>

#include <juce_events/juce_events.h>

/*  One bank of waveforms: bank A for Osc A, bank B for Osc B, bank Mod for
    the Mod Osc. The sample memory owns the three banks and gives each the
    names of its files; the waveform index is the position in that list.

    A waveform file holds 256 single-cycle frames of 2048 samples. When an
    oscillator asks for a waveform the bank has not loaded (requestTable), the
    bank decodes the file, keeps every frame with its spectrum for the editor's
    waveform display, and builds a band-limited table from the spectra that
    every oscillator of the bank then shares. Asking for the loaded waveform
    only hands out the bank's table.

    The decoded frames and the table are read-only once built, so every bank
    of every synthesiser in the process shares them (SharedSampleCache): a
    bank that asks for bytes another bank has already built, at the same
    rate, takes that bank's waveform instead of building its own, and the
    waveform is freed with the last bank that holds it.

    requestTable runs on the message thread (and on the thread that builds
    the synthesiser, before audio starts), and during an offline render also
    on the render thread, which builds a waveform the patch asks for before
    it renders the block that plays it. The two take the bank's build lock
    (getBuildLock), under which the display frames, the name and the current
    table change; the listeners always hear of a new waveform on the message
    thread. Decoding and building never run on a real-time audio thread,
    which reaches a table only through its TableRequest and tests and clears
    its reader flag here, atomically.
*/
class Wavetable : private juce::AsyncUpdater
{
public:
    static constexpr int numFrames = ReferenceCountedMipMapTable::numFrames;
    static constexpr int frameSize = ReferenceCountedMipMapTable::tableSize;
    static constexpr int samplesPerFile = numFrames * frameSize;

    /** A frame block: floats 0..4095 are the transform area (1025 complex bins
        after the forward transform), 4096..6143 the frame's samples. */
    static constexpr int frameBlockSize = 8192;
    static constexpr int frameSamplesOffset = 4096;

    /** One table-replaced flag per oscillator of the bank. */
    static constexpr int numReaderFlags = 32;

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Message thread: a new waveform was loaded (display frames and name). */
        virtual void wavetableChanged() = 0;
    };

    Wavetable();
    ~Wavetable();

    /** The bank's files, in waveform order (set once, by the sample memory). */
    void setFileNames (const juce::StringArray& names);
    const juce::StringArray& getFileNames() const noexcept { return files.getNames(); }

    /** Where the named files are read from; without one, names are full paths on disk. */
    void setFileReader (SampleFileReader readerToUse);

    /** Loads waveform request.index when it is not the current one and hands
        its table to the request. An index without a readable file hands the
        request no table and leaves the bank as it was; a file the WAV reader
        refuses changes nothing, so the request keeps the table it had.
        Takes the build lock. */
    void requestTable (TableRequest& request);

    /** Held while a waveform is requested, decoded and built. Readers of the
        display frames or the name off the message thread take it too. */
    juce::CriticalSection& getBuildLock() noexcept { return buildLock; }

    /** The whole file of that index; empty when there is none or it cannot be read. */
    juce::MemoryBlock readFile (int index) const;

    /** Frame block k of the current waveform, for the waveform display (clamped to 0..255). */
    const float* getFrameBlock (int frame) const noexcept;

    /** Display name of the current waveform ("OSCA/003 Warm Saw.wav" gives "Warm Saw"). */
    const juce::String& getName() const noexcept { return name; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The rate whose half the next build's band limits follow; tables built
        earlier keep theirs. Rates that are not positive and finite are ignored. */
    void setSampleRate (float newSampleRate) noexcept;
    float getSampleRate() const noexcept { return sampleRate.load(); }

    /** Audio thread: whether a new table was built since the reader cleared
        its flag. Reader indices outside 0..31 have no flag and read false. */
    bool isTableReplaced (int readerIndex) const noexcept;
    void clearTableReplaced (int readerIndex) noexcept;

    /** Audio thread: test and clear in one atomic step, so a build that lands
        between a separate test and clear is not lost. */
    bool takeTableReplaced (int readerIndex) noexcept;

    /** Message thread: the loaded waveform's index (TableRequest::noIndex
        before the first load) and its table. */
    int getCurrentIndex() const noexcept { return currentIndex; }
    ReferenceCountedMipMapTable::Ptr getCurrentTable() const noexcept;

    /** A decoded waveform and its table, as the banks of the process share
        them. The display frames are also the source of the build: the
        spectra a build needs are exactly the ones the display keeps, so the
        process holds one copy of the frames, not two. */
    struct Waveform
    {
        juce::HeapBlock<float> frames; // numFrames blocks of frameBlockSize
        ReferenceCountedMipMapTable::Ptr table;
    };

    /** The waveforms every bank of the process shares. */
    static SharedSampleCache<Waveform>& getSharedWaveforms();

private:
    SampleFileList files;
    std::atomic<float> sampleRate { 48000.0f };
    std::array<std::atomic<bool>, numReaderFlags> readerFlags {};

    juce::CriticalSection buildLock;
    juce::String name;
    std::shared_ptr<const Waveform> current;
    int currentIndex = TableRequest::noIndex;
    float currentRate = 0.0f;
    juce::ListenerList<Listener> listeners;

    /** The decoded frames of the file and their table at that rate; null
        when the WAV reader refuses the file. */
    static std::shared_ptr<const Waveform> decodeAndBuild (const juce::MemoryBlock& wavBytes, float rate);

    /** Tells the listeners of a new waveform (message thread). */
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE (Wavetable)
};
