#pragma once

#include "BackgroundBuild.h"
#include "ReferenceCountedMipMapTable.h"
#include "SampleFiles.h"
#include "SharedSampleCache.h"
#include "TableRequest.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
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
    waveform is freed with the last bank or oscillator that holds it.

    How tables are made and handed over, on every path:
    - A table is one waveform at one rate. It is built once, on the first
      thread that needs it, and shared by every oscillator (and every bank
      of the process) that asks for it while someone holds it: each
      oscillator's request keeps the waveform it plays alive, so a voice that
      is slow to take a change still shares what the others have.
    - The threads that ask: the message thread when a Waveform parameter
      changes; the host's thread in prepare (a new rate: every oscillator
      asks again for the waveform its parameter holds, at the new rate) and
      when it restores a state or applies a patch; the render thread of an
      offline render, before each block, for a change the message thread has
      not delivered yet. All of them go through requestTable under the
      bank's build lock, so the bank's current table, name and display
      frames change one request at a time, and a second request for the
      table being built takes it when the build is done.
    - A bank therefore holds one table, two while the voices take over a new
      one. A new rate (prepare, while no block runs) first lets the old
      tables go (WavetableOscillator::moveBankToRate), so the new ones
      are not built beside them; the process keeps the most recently used
      within its budget (getSharedWaveforms), so a return to a rate or a
      waveform just left is found built.
    - A processor's banks build nothing before its first prepare tells them
      the rate (waitForSampleRate): until then a request loads only the
      frames the display shows.
    - A patch loaded from the library (a click in the browser, a program
      change) must not hold the message thread for a build: while it is
      applied (setBuildsInBackground), a waveform nobody holds is built on a
      thread of the bank's own (buildInBackground) and the oscillators keep
      playing what they have until the message thread hands the new table
      over: at the end of the patch's load, before the patch itself is
      handed to the audio thread, so that its voices start on its own
      waveforms (finishBuildInBackground). Any other thread that asks for
      that waveform meanwhile (a host's prepare, an offline render) waits
      for that build and takes it.
    - The real-time audio thread never builds, never waits and never drops a
      table: it reads through its TableRequest under a try-lock and tests and
      clears its reader flag here, atomically. The listeners always hear of a
      new waveform on the message thread.
*/
class Wavetable : private juce::AsyncUpdater
{
public:
    static constexpr int numFrames = ReferenceCountedMipMapTable::numFrames;
    static constexpr int frameSize = ReferenceCountedMipMapTable::tableSize;
    static constexpr int samplesPerFile = numFrames * frameSize;

    /** A frame block: floats 0..2049 are the frame's spectrum (the 1025
        complex bins of the shared transform's real-only forward result),
        2052..4099 the frame's samples. Nothing else: the transform's working
        space is not kept, since every waveform the process holds (and keeps
        for a return to it) keeps 256 blocks. */
    static constexpr int frameSpectrumSize = 2 * ReferenceCountedMipMapTable::numBins;
    static constexpr int frameSamplesOffset = frameSpectrumSize + 2;
    static constexpr int frameBlockSize = frameSamplesOffset + frameSize;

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

    /** Hands the request the table of waveform request.index at the bank's
        rate, building it when nobody in the process holds it. An index
        without a readable file hands the request no table and leaves the
        bank as it was; a file the WAV reader refuses changes nothing, so the
        request keeps the table it had. Takes the build lock; any thread but
        the real-time audio thread. */
    void requestTable (TableRequest& request);

    /** Held while a waveform is requested, decoded and built, and by an
        oscillator while it decides which waveform to ask for. What the
        display shows is read without it (getShown). */
    juce::CriticalSection& getBuildLock() noexcept { return buildLock; }

    /** The whole file of that index; empty when there is none or it cannot be read. */
    juce::MemoryBlock readFile (int index) const;

    /** What the waveform display shows of the bank: the current waveform's
        name and frames, taken together (see getShown). */
    struct Shown;

    /** The current waveform as the display shows it, one waveform's name
        and frames. A load on another thread (a host's restore or prepare,
        an offline render) replaces it while the message thread may be
        reading it, so it is handed over whole: the caller keeps what it
        took alive, and never sees one waveform's name with another's
        frames. Any thread; never waits for a build. Null before the first
        load. */
    std::shared_ptr<const Shown> getShown() const;

    /** Frame block k of the current waveform (clamped to 0..255); valid
        while the bank shows that waveform. A caller that may see the bank
        change meanwhile takes getShown instead. */
    const float* getFrameBlock (int frame) const;

    /** Display name of the current waveform ("OSCA/003 Warm Saw.wav" gives "Warm Saw"). */
    juce::String getName() const;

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

    /** The loaded waveform's index (TableRequest::noIndex before the first
        load), any thread, and its table, taken under the build lock. */
    int getCurrentIndex() const noexcept { return currentIndex.load(); }
    ReferenceCountedMipMapTable::Ptr getCurrentTable() const;

    /** A waveform's decoded frames, for the display and as the source of
        its tables: the spectra a build needs are exactly the ones the
        display keeps, so the process holds one copy of the frames, not two,
        whatever the rates its tables were built for. */
    struct Frames
    {
        juce::HeapBlock<float> blocks; // numFrames blocks of frameBlockSize
    };

    /** A waveform as a bank holds it: its frames and its table at one rate
        (no table while the bank waits for its rate). */
    struct Waveform
    {
        std::shared_ptr<const Frames> frames;
        ReferenceCountedMipMapTable::Ptr table;
    };

    struct Shown
    {
        int index = TableRequest::noIndex;
        juce::String name;
        std::shared_ptr<const Frames> frames;

        /** Frame block k (clamped to 0..255). */
        const float* getFrameBlock (int frame) const noexcept;
    };

    /** The waveforms (with tables) every bank of the process shares. Besides
        those in use it keeps the most recently used within
        keptWaveformBytes, so that a patch or a rate the user just left comes
        back without a build. */
    static SharedSampleCache<Waveform>& getSharedWaveforms();

    /** The decoded frames every bank of the process shares. Besides those
        in use it keeps the most recently used within keptFramesBytes, so
        that a waveform whose table was let go is built again without
        reading and transforming its file again. */
    static SharedSampleCache<Frames>& getSharedFrames();

    /** The bytes of one waveform's table and of its frames. */
    static constexpr size_t tableBytes = ReferenceCountedMipMapTable::numTableSamples * sizeof (float);
    static constexpr size_t framesBytes = (size_t) numFrames * frameBlockSize * sizeof (float);

    /** What the process keeps of waveforms, those in use included: four
        tables, the three banks' and the one a user just left. The budget
        is what keeps one instance well within its memory: a table is 40 to
        44 MiB. */
    static constexpr size_t keptWaveformBytes = 4 * tableBytes;

    /** What the process keeps of decoded frames, those in use included:
        sixteen waveforms, more than a run through the factory library
        plays. Frames are a tenth of a table (4 MiB), and a table built from
        kept frames is ready in about half the time. */
    static constexpr size_t keptFramesBytes = 16 * framesBytes;

    /** Message thread, while a patch from the library is applied: waveforms
        the process does not hold are built in the background. */
    void setBuildsInBackground (bool shouldBuildInBackground) noexcept { backgroundAllowed.store (shouldBuildInBackground); }

    /** Message thread, under the build lock, for a delivery of that
        waveform: true when it is left to a build in the background, started
        now or already running, after which handOver runs on the message
        thread (and asks again for whatever the parameter holds then). False
        when the waveform must be requested now: the bank has it at hand,
        waits for its rate, builds in place (no library load and nothing
        building), or this is not the message thread. */
    bool buildInBackground (int index, std::function<void()> handOver);

    /** A waveform is being built in the background and is not handed over yet. */
    bool isBuildingInBackground() const noexcept { return background.isBusy(); }

    /** Message thread: waits for the build in the background, if any, and
        hands its table over now (and any build that hand-over starts). */
    void finishBuildInBackground() { background.finishNow(); }

    /** Until the first setSampleRate, requests load the frames (the display
        shows the waveform) but build no table and hand the request none:
        the sample memory of a processor, whose rate is known only when it
        is prepared, so that nothing is built for a rate it never plays. */
    void waitForSampleRate() noexcept { waitingForRate.store (true); }

    /** Lets go of the bank's table, keeping the frames the display shows
        (see WavetableOscillator::moveBankToRate). Under the build lock. */
    void releaseTable();

    /** The rate the bank's tables are built for now: 0 while it waits for
        its rate (see waitForSampleRate). */
    float getTableRate() const noexcept { return waitingForRate.load() ? 0.0f : sampleRate.load(); }

private:
    SampleFileList files;
    std::atomic<float> sampleRate { 48000.0f };
    std::atomic<bool> waitingForRate { false };
    std::array<std::atomic<bool>, numReaderFlags> readerFlags {};

    juce::CriticalSection buildLock;
    std::shared_ptr<const Waveform> current;
    std::atomic<int> currentIndex { TableRequest::noIndex };
    float currentRate = 0.0f;

    // What the display shows, replaced under the build lock and read by
    // anyone under shownLock, which is held only to copy the pointer.
    mutable juce::SpinLock shownLock;
    std::shared_ptr<const Shown> shown;

    // What each file read so far was made from, so that a waveform someone
    // still plays is found without reading its file again.
    std::map<int, SampleCacheKey> fileKeys;

    juce::ListenerList<Listener> listeners;

    // Builds in the background are allowed (a library load; set on the
    // thread that loads it), and the index whose background build is being
    // handed over now (message thread).
    std::atomic<bool> backgroundAllowed { false };
    int handingOverIndex = TableRequest::noIndex;

    /** What a background build made, taken on the message thread. */
    struct BuiltInBackground
    {
        int index = TableRequest::noIndex;
        bool read = false;
        SampleCacheKey key;
        std::shared_ptr<const Waveform> waveform;
    };

    BuiltInBackground builtInBackground;
    BackgroundBuild background; // last: joined before the rest goes

    /** Under the build lock: the waveform of that index at that rate (rate
        0: its frames alone) when the bank or anyone in the process still
        holds it. */
    std::shared_ptr<const Waveform> findWaveformWhileLocked (int index, float rate) const;

    /** The waveform of the file at that rate (rate 0: its frames alone),
        shared or built on the calling thread; null when the WAV reader
        refuses it. */
    static std::shared_ptr<const Waveform> findOrBuildWaveform (const juce::MemoryBlock& wavBytes, const SampleCacheKey& key, float rate);

    /** The waveform of those bytes at that rate (above 0) built from the
        frames the process keeps of them, without reading or decoding the
        file; null when their frames are not kept. */
    static std::shared_ptr<const Waveform> buildFromKeptFrames (const SampleCacheKey& key, float rate);

    /** The waveform of those bytes at that rate (above 0), shared or built
        from the frames getFrames gives (null: none built). */
    static std::shared_ptr<const Waveform> findOrBuildTable (const SampleCacheKey& key, float rate,
                                                             const std::function<std::shared_ptr<const Frames>()>& getFrames);

    /** The frames of the file (shared, decoded when nobody holds them); null
        when the WAV reader refuses it. */
    static std::shared_ptr<const Frames> findOrDecodeFrames (const juce::MemoryBlock& wavBytes, const SampleCacheKey& key);

    /** The decoded frames of a file. */
    static std::shared_ptr<const Frames> decode (const juce::MemoryBlock& wavBytes);

    /** The frames and their table at that rate. */
    static std::shared_ptr<const Waveform> buildTable (std::shared_ptr<const Frames> frames, float rate);

    /** Tells the listeners of a new waveform (message thread). */
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE (Wavetable)
};
