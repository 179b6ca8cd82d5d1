#pragma once

#include "Wavetable.h"
#include "parameters/TimeRanges.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>

namespace plugin
{
class Parameters;
}

/*  One table oscillator of a voice: Osc A and Osc B play their banks through
    it directly, the Mod Osc through ModulationOscillator.

    It follows its section's Waveform parameter by asking its bank for tables
    (message thread), glides between notes, turns note, tuning and offsets
    into a frequency, picks the band-limited level whose fundamental is
    nearest to that frequency on the half-octave grid, and reads the frame at
    the wavetable position with a four-point Catmull-Rom cubic. The output is
    the table delayed by one sample.

    Table reading follows RealtimeHandoff: getNextSample only tries the
    request's lock and reads the table while it holds it, so the message
    thread can neither swap nor free the table mid-read; the table address is
    looked up again whenever the request says a new table arrived. The audio
    thread never copies or drops a table handle. A caller that renders a run
    of samples (the generator stage, one control chunk) tries the lock once
    for the whole run with beginChunk and lets it go with endChunk, so the
    per-sample reads touch no atomics; when that try fails, every sample of
    the run tries the lock on its own as before. A request without a table
    (missing or empty waveform file) gives silence while the phase runs on,
    so hard sync and wrap detection keep working.

    Threads: tables are asked for as Wavetable.h describes. Every delivery
    of a Waveform change (the message thread's poller, requestTableForRate
    in a host's prepare, followWaveformParameter when a patch is handed
    over, applyPendingWaveform before an offline block) loads the waveform
    the parameter holds at that moment, under the bank's build lock, so a
    late delivery never brings back an older waveform; asking again for the
    waveform and rate in hand costs nothing. Everything else on the audio
    thread, or while no block runs.
*/
class WavetableOscillator
{
public:
    static constexpr int tableSize = Wavetable::frameSize;
    static constexpr float maxPhaseIncrement = 1024.0f;

    enum Section
    {
        oscA = 0,
        oscB = 1,
        modOsc = 2
    };

    /** Follows the section's Waveform parameter from now on and loads its
        table (and waveform 0 when the parameter's value is 0). */
    WavetableOscillator (plugin::Parameters& parameters, Wavetable& bankToPlay, int section);
    virtual ~WavetableOscillator();

    /** Any thread but the audio thread: asks the bank for the waveform's
        table unless the oscillator has it at the bank's rate. */
    void setWaveform (int index);

    /** setWaveform with the waveform the parameter holds now, for every
        oscillator of the bank; during a library load on the message thread
        a waveform nobody holds is built in the background instead
        (Wavetable::buildInBackground) and handed over when done. */
    void loadWaveformOfParameter();

    /** While no block runs, after the bank was given a new sample rate: asks
        again for the table of the waveform the parameter holds (a change
        still waiting for the message thread included), band-limited for that
        rate. */
    void requestTableForRate();

    /** While no block runs: gives the bank a new rate, and every oscillator
        of the bank lets go of its table (each is silent until it asks
        again), as does the bank, so that the new rate's tables are not built
        while the old ones are still held. One step under the bank's build
        lock, so that no delivery in between builds for the old rate. The
        process may keep the old tables for a return to that rate
        (SharedSampleCache). */
    static void moveBankToRate (Wavetable& bank, float newSampleRate);

    /** Offline render thread, before a block: a Waveform change whose
        message-thread callback has not run yet, or whose table is still
        being built in the background, is applied now (built on the calling
        thread, or waited for), so the block plays it. Does nothing when no
        change waits. */
    void applyPendingWaveform();

    /** The thread that applies a patch, before it hands the patch to the
        audio thread: the oscillator asks for the waveform its parameter
        holds now, its table built on the calling thread unless the bank
        has it. Returns once the table is in the oscillator's request, also
        when the message thread was building it at the same time. */
    void followWaveformParameter();

    /** The thread that applies a patch, before the new waveforms reach the
        oscillator: a sounding voice goes on reading the table it plays until
        its fade has ended (letFadeTableGo), so the old patch fades out with
        its own waveform; the table is kept alive until then. A table kept
        at an earlier change is let go here once the voice is done with it. */
    void keepTableForFade (bool sounding);

    /** Audio thread, when the voice ends or starts a note: reads the table
        of its request from the next look-up on. */
    void letFadeTableGo() noexcept
    {
        if (fadeTable.exchange (nullptr, std::memory_order_acq_rel) != nullptr)
            tableDirty.store (true);
    }

    int getWaveformIndex() const noexcept { return waveformIndex.load(); }

    /** The table the oscillator was handed (not on the audio thread). */
    ReferenceCountedMipMapTable::Ptr getTable() const noexcept { return request.getTable(); }

    /** A note start: jumps to the note, or glides to it when a portamento
        time is set. */
    virtual void setNote (int newNote);

    /** Lands a running glide on its target at once. */
    void skipGlide() noexcept { glide.setCurrentAndTargetValue (glide.getTargetValue()); }

    /** Advances the glide by numSamples and sets the frequency from note,
        tuning and offsets. */
    virtual void updatePitch (int numSamples);

    /** A new frequency takes effect at the next table look-up. */
    virtual void setFrequency (float hz);

    /** setFrequency with the frequency's level (levelForFrequency (hz))
        already known. */
    void setFrequency (float hz, int level) noexcept
    {
        if (hz != frequency)
        {
            frequency = hz;
            frequencyLevel = level;
            lookUpPending = true;
        }
    }

    /** One sample's step of the glide, with fm as the FM offset from now
        on: the oscillator's pitch in semitones, before tuning. */
    float stepPitch (float fm) noexcept
    {
        fmOffset = fm;
        glide.skip (1);
        return pitchSemitones();
    }

    /** For a run of n (at most 32) pitches in semitones: the frequency of
        each at this oscillator's tuning and its table level, computed in
        vector lanes (as updatePitch does for one). */
    void frequenciesFor (const float* semitones, float* hz, int* levels, int n) const noexcept;

    /** The frequency of one pitch in semitones at this oscillator's tuning:
        a4 · fastExp2 ((semitones − 69) / 12). */
    float frequencyFor (float semitones) const noexcept;

    virtual void resetPhase();

    /** 2048 / sampleRate x frequency, at most 1024 (never negative). */
    virtual void updatePhaseIncrement();

    /** "Portamento Time" (0..1, cube law to 0..10000 ms); a change restarts
        a running glide from the note reached so far. */
    void setPortamentoTime (float normalisedTime);

    /** One output sample. */
    float getNextSample() noexcept { return read (takeNextRead()); }

    /** One output sample whose table read is left for later. Between
        beginChunk and endChunk (with the lock held) the frame and phase are
        kept and the table line is prefetched; without the chunk's lock the
        sample is read at once under its own try-lock and kept as a value. */
    struct PendingRead
    {
        // No member initialisers: a run's arrays of reads are filled before
        // they are read, and clearing them first would cost more than the
        // reads. PendingRead {} is the silent sample.
        const float* frame; // null: value is the sample
        float phase;
        float value;
    };

    /** Does everything getNextSample does (look-up, phase, wrap) but the
        read; read() finishes it, before endChunk. A run that takes its reads
        first and reads them afterwards lets the table's cache misses overlap
        instead of stalling every sample on the next one. */
    PendingRead takeNextRead() noexcept
    {
        if (lockedForChunk)
            return takeReadWhileLocked();

        return takeReadUnderOwnLock();
    }

    /** n reads as n calls of takeNextRead give them, for a run in which the
        frequency and position stand: wraps[j] tells whether read j's step
        wrapped the cycle and fractions[j] its wrap fraction (written only
        where it did). It goes only with the chunk's lock held and no
        look-up due, keeping the phase in a register; otherwise it takes
        nothing and returns false. */
    bool takeStandingReads (PendingRead* reads, bool* wraps, float* fractions, int n) noexcept
    {
        if (! lockedForChunk || lookUpPending)
            return false;

        constexpr int mask = tableSize - 1;
        const auto* frame = tableData;
        const auto increment = phaseIncrement;
        auto p = phase;
        bool anyWrap = false;

        for (int j = 0; j < n; ++j)
        {
            reads[j] = { frame, p, 0.0f };

            if (frame != nullptr)
                __builtin_prefetch (frame + ((int) p & mask));

            p += increment;
            wraps[j] = p >= (float) tableSize;

            if (wraps[j])
            {
                p -= (float) tableSize;
                fractions[j] = p / increment;
                wrapFraction = fractions[j];
                anyWrap = true;
            }
        }

        phase = p;
        wrapped = wrapped || anyWrap;
        return true;
    }

    /** The samples of n ≤ 32 pending reads, as read() gives each, with the
        cubics worked out in vector lanes. out holds 32 floats. */
    static void readAll (const PendingRead* pending, float* out, int n) noexcept;

    /** The sample of a pending read: the cubic at its phase. */
    static float read (const PendingRead& pending) noexcept
    {
        if (pending.frame == nullptr)
            return pending.value;

        constexpr int mask = tableSize - 1;
        const auto phase = pending.phase;
        const int i0 = (int) phase & mask;
        const int i1 = (int) (phase + 1.0f) & mask;
        const int i2 = (int) (phase + 2.0f) & mask;
        const int i3 = (int) (phase + 3.0f) & mask;
        const float t = phase - (float) (int) phase;

        const auto* frame = pending.frame;
        return interpolate (frame[i0], frame[i1], frame[i2], frame[i3], t);
    }

    /** Audio thread: tries the request's lock once for the samples up to
        endChunk, and takes the table hand-over flags. Returns whether the
        lock is held; when it is not, getNextSample tries it per sample. */
    bool beginChunk() noexcept;

    /** Audio thread: lets go of the lock taken by beginChunk (if it was). */
    void endChunk() noexcept;

    //==============================================================================
    // Written by the generator stage and the voice.
    void setSampleRate (float newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        incrementPerHz = (float) tableSize / newSampleRate;
    }
    /** The rate glide times are counted in; a new one re-times a set portamento. */
    void setGlideRate (float newGlideRate) noexcept;
    void setReaderIndex (int newReaderIndex) noexcept { readerIndex = newReaderIndex; }

    /** The wavetable position (0..255); a new one marks the table for look-up. */
    void setPosition (float newPosition) noexcept;

    void setTuning (float a4Hz) noexcept { a4 = a4Hz; }
    void setTranspose (int semitones) noexcept { transpose = semitones; }
    void setCoarse (int semitones) noexcept { coarse = semitones; }
    void setFine (float semitones) noexcept { fine = semitones; }
    void setUnisonDetune (float semitones) noexcept { unisonDetune = semitones; }
    void setFmOffset (float semitones) noexcept { fmOffset = semitones; }
    void setPitchBend (float semitones) noexcept { pitchBend = semitones; }

    /** Hard sync moves the phase (0 <= phase < 2048). */
    void setPhase (float newPhase) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }
    float getPosition() const noexcept { return position; }
    float getFrequency() const noexcept { return frequency; }
    float getPhase() const noexcept { return phase; }
    float getPhaseIncrement() const noexcept { return phaseIncrement; }
    int getNote() const noexcept { return note; }
    float getPortamentoMs() const noexcept { return portamentoMs; }

    /** The note number reached by the glide so far. */
    float getGlideNote() const noexcept { return glide.getCurrentValue(); }

    /** Raised when the phase passed the end of the table (or, for the Mod
        Osc, was reset); the generator stage clears it after hard sync. */
    bool hasWrapped() const noexcept { return wrapped; }
    void clearWrapped() noexcept { wrapped = false; }

    /** How far into the sample the wrap happened: the phase after the wrap
        over the phase increment. */
    float getWrapFraction() const noexcept { return wrapFraction; }

    /** The level a frequency plays: twice an approximate base-2 logarithm of
        hz / 27.5, clamped to 0..21 and rounded. */
    static int levelForFrequency (float hz) noexcept;

    /** The Catmull-Rom cubic between y1 and y2 at t (0..1); the halvings in
        double precision. */
    static float interpolate (float y0, float y1, float y2, float y3, float t) noexcept
    {
        const float c1 = (float) (0.5 * (double) (y2 - y0));
        const float d = y1 - y2;
        const float c3 = (float) (0.5 * (double) (y3 - y1)) + (d + c1 + d);
        const float w = c3 + d + c1;
        return ((t * c3 - w) * t + c1) * t + y1;
    }

protected:
    float frequency = 440.0f;
    float phase = 0.0f;
    float wrapFraction = 0.0f;
    bool wrapped = false;
    float a4 = 440.0f;

private:
    /** Under request.lock: marks a look-up when a new table arrived, the
        message thread asked for one or the bank replaced its tables. */
    void takeHandOverFlagsWhileLocked() noexcept;

    /** Under request.lock: the table address for the present frequency and
        position, and the phase increment for the frequency. */
    void lookUpTableWhileLocked() noexcept;

    /** Under request.lock: one sample's read, after a look-up when one is due. */
    PendingRead takeReadWhileLocked() noexcept
    {
        if (lookUpPending)
            lookUpTableWhileLocked();

        // No waveform: silent, but the cycle keeps its time for hard sync.
        const PendingRead pending { tableData, phase, 0.0f };

        if (tableData != nullptr)
        {
            // The four samples mostly lie on the line of the first.
            constexpr int mask = tableSize - 1;
            __builtin_prefetch (tableData + ((int) phase & mask));
        }

        advancePhase();
        return pending;
    }

    void advancePhase() noexcept
    {
        phase += phaseIncrement;

        if (phase >= (float) tableSize)
        {
            phase -= (float) tableSize;
            wrapped = true;
            wrapFraction = phase / phaseIncrement;
        }
    }

    /** takeNextRead without the chunk's lock: the read is taken at once
        under a try of the lock (silent when it is busy). */
    PendingRead takeReadUnderOwnLock() noexcept;

    void restartGlide() noexcept;

    /** Under the bank's build lock: the table of that waveform at the bank's
        rate into the request, unless it is there already. */
    void loadTableWhileBankLocked (int index);

    /** The pitch in semitones from note, glide, offsets and transposition. */
    float pitchSemitones() const noexcept
    {
        const float x = glide.getCurrentValue();
        return (float) coarse + fine + fmOffset + unisonDetune + pitchBend + ((float) transpose + x);
    }

    /** The phase increment of the present frequency: what
        updatePhaseIncrement sets, without the virtual call per look-up. */
    void setPhaseIncrementForFrequency() noexcept
    {
        const float increment = incrementPerHz * frequency;

        // Before prepare (sample rate -1), at a negative or a broken frequency the
        // phase stands still rather than running backwards out of the table.
        phaseIncrement = increment > 0.0f ? juce::jmin (maxPhaseIncrement, increment) : 0.0f;
    }

    Wavetable& bank;
    TableRequest request;
    brenvo::AsyncAudioParameterListener waveformListener;

    float glideRate = -1.0f;
    float portamentoMs = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> glide { 0.0f };
    TimeRanges::Portamento::Range portamentoRange;

    float position = 0.0f;
    int readerIndex = -1;
    const float* tableData = nullptr;
    float sampleRate = -1.0f;
    float incrementPerHz = (float) tableSize / -1.0f; // tableSize / sampleRate, in single precision
    float phaseIncrement = 0.0f;

    // The level of the present frequency when the setter knew it; -1: the
    // look-up computes it.
    int frequencyLevel = -1;

    int note = 0;
    int transpose = 0;
    int coarse = 0;
    float fine = 0.0f;
    float unisonDetune = 0.0f;
    float fmOffset = 0.0f;
    float pitchBend = 0.0f;

    // Raised by the message thread (a waveform asked for); taken once per
    // lock. The audio thread's own changes (frequency, position) raise the
    // plain lookUpPending instead, which needs no atomic per sample.
    std::atomic<bool> tableDirty { false };

    // The table a voice fading out at a patch change reads instead of its
    // request's: set by the thread that applies a patch, cleared by the
    // audio thread. The handle (written under the bank's build lock, never
    // on the audio thread) keeps it alive and is let go only once the
    // pointer is clear.
    std::atomic<const ReferenceCountedMipMapTable*> fadeTable { nullptr };
    ReferenceCountedMipMapTable::Ptr fadeTableHandle;

    bool lookUpPending = false;
    bool lockedForChunk = false;
    std::atomic<int> waveformIndex { TableRequest::noIndex };

    JUCE_DECLARE_NON_COPYABLE (WavetableOscillator)
};
