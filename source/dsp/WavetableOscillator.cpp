#include "WavetableOscillator.h"

#include "dsp/LaneKernels.h"

#include "parameters/FastApproximations.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "utilities/bv_ApproxEqual.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "HeapTrim.h"

namespace
{
juce::String waveformParameterID (int section)
{
    switch (section)
    {
        case WavetableOscillator::oscA: return ParameterIDs::Osc::prefixA + ParameterIDs::Osc::waveform;
        case WavetableOscillator::oscB: return ParameterIDs::Osc::prefixB + ParameterIDs::Osc::waveform;
        default: return ParameterIDs::ModOsc::prefix + ParameterIDs::ModOsc::waveform;
    }
}

/** The oscillators that play each bank: one per voice, all following the
    bank's Waveform parameter. A change reaches them together (see
    loadWaveformOfParameter), so a bank holds the table its voices play and,
    while a new one is built, that one too, never a third left behind by a
    voice whose turn has not come. An oscillator joins and leaves under its
    bank's build lock, and the list is walked under that lock, so no
    oscillator leaves while it is being handed a table. */
class BankOscillators
{
public:
    static BankOscillators& get()
    {
        static BankOscillators oscillators;
        return oscillators;
    }

    void add (const Wavetable& bank, WavetableOscillator& osc)
    {
        const std::lock_guard<std::mutex> hold (lock);
        byBank[&bank].push_back (&osc);
    }

    void remove (const Wavetable& bank, WavetableOscillator& osc)
    {
        const std::lock_guard<std::mutex> hold (lock);
        auto& list = byBank[&bank];
        list.erase (std::remove (list.begin(), list.end(), &osc), list.end());

        if (list.empty())
            byBank.erase (&bank);

        if (byBank.empty())
            heapTrim.reset();
    }

    std::vector<WavetableOscillator*> of (const Wavetable& bank)
    {
        const std::lock_guard<std::mutex> hold (lock);
        const auto found = byBank.find (&bank);
        return found != byBank.end() ? found->second : std::vector<WavetableOscillator*>();
    }

    /** A bank's table changed: the heap is trimmed (HeapTrim.h). */
    void afterTableChange()
    {
        const std::lock_guard<std::mutex> hold (lock);

        if (heapTrim == nullptr)
            heapTrim = std::make_unique<HeapTrim>();

        heapTrim->afterTableChange();
    }

private:
    std::mutex lock;
    std::map<const Wavetable*, std::vector<WavetableOscillator*>> byBank;

    // Lives while any oscillator does: a trim still waiting when the last
    // oscillator goes is dropped with it.
    std::unique_ptr<HeapTrim> heapTrim;
};

/** Message thread, when the bank's build in the background is done: its
    oscillators take the waveform their parameter holds now. */
void handOverBuiltTable (Wavetable& bank)
{
    const auto oscillators = BankOscillators::get().of (bank);

    if (! oscillators.empty())
        oscillators.front()->loadWaveformOfParameter();
}
} // namespace

WavetableOscillator::WavetableOscillator (plugin::Parameters& parameters, Wavetable& bankToPlay, int section)
    : bank (bankToPlay)
{
    {
        const juce::ScopedLock build (bank.getBuildLock());
        BankOscillators::get().add (bank, *this);
    }

    auto* waveformParameter = parameters.getValueTreeState().getParameter (waveformParameterID (section));
    waveformListener.setParameter (waveformParameter, [this] (float) { loadWaveformOfParameter(); }, true);
    setWaveform (0);
}

WavetableOscillator::~WavetableOscillator()
{
    {
        const juce::ScopedLock build (bank.getBuildLock());
        BankOscillators::get().remove (bank, *this);
    }

    // Stop the listener first: a late callback must not reach a half-destroyed
    // oscillator. The request then releases the table handle.
    waveformListener.setParameter (nullptr, {}, false);
}

void WavetableOscillator::setWaveform (int index)
{
    const juce::ScopedLock build (bank.getBuildLock());
    loadTableWhileBankLocked (index);
}

void WavetableOscillator::loadWaveformOfParameter()
{
    // The value is read under the bank's lock: of two threads that deliver
    // changes at once (the message thread's poller, a host's prepare or
    // patch hand-over, an offline render), the one that comes last still
    // loads the newest waveform, never an older one.
    const juce::ScopedLock build (bank.getBuildLock());
    const auto index = (int) waveformListener.getStoredValue();

    // A library load leaves a waveform nobody holds to a build in the
    // background: every oscillator of the bank plays on until it is done.
    if (bank.buildInBackground (index, [&builtFor = bank] { handOverBuiltTable (builtFor); }))
        return;

    const auto before = bank.getCurrentTable();
    const auto oscillators = BankOscillators::get().of (bank);

    // Tables kept for fades that have ended go before anything is built.
    for (auto* osc : oscillators)
        osc->keepTableForFade (false);

    loadTableWhileBankLocked (index);

    // The bank's other oscillators follow the same parameter: they take the
    // table now too, rather than one at a time as their own deliveries come,
    // so the voices never play three tables of one bank between them. Their
    // own deliveries then find the table in hand.
    for (auto* other : oscillators)
        if (other != this)
            other->loadTableWhileBankLocked ((int) other->waveformListener.getStoredValue());

    // The last oscillator has let the old waveform go. Its frames and the
    // build's working buffers were taken from the heap, which keeps freed
    // blocks for itself: they go back to the system once the loads are over.
    if (bank.getCurrentTable() != before)
        BankOscillators::get().afterTableChange();
}

void WavetableOscillator::loadTableWhileBankLocked (int index)
{
    waveformIndex.store (index);

    // Asked for already at this rate (also when the waveform has no file):
    // nothing to do. A new rate asks again.
    if (request.holds (index, bank.getTableRate()))
        return;

    {
        const juce::SpinLock::ScopedLockType hold (request.lock);
        request.index = index;
    }

    bank.requestTable (request);
    tableDirty.store (true);
}

void WavetableOscillator::requestTableForRate()
{
    // Waveform changes that wait for the message thread are taken now: the
    // new rate's tables are built once, for the waveform the parameter holds.
    waveformListener.deliverLatestValue();
}

void WavetableOscillator::moveBankToRate (Wavetable& bank, float newSampleRate)
{
    const juce::ScopedLock build (bank.getBuildLock());

    if (bank.getTableRate() == newSampleRate)
        return;

    for (auto* osc : BankOscillators::get().of (bank))
    {
        osc->request.setTable (nullptr, {}, TableRequest::noIndex, 0.0f);
        osc->fadeTable.store (nullptr);
        osc->fadeTableHandle = nullptr;
        osc->tableDirty.store (true);
    }

    bank.releaseTable();
    bank.setSampleRate (newSampleRate);
}

void WavetableOscillator::applyPendingWaveform()
{
    // A change the message thread left to a build in the background is
    // taken here too: this thread waits for that build.
    if (bank.isBuildingInBackground())
        waveformListener.deliverLatestValue();
    else
        waveformListener.deliverPendingValue();
}

void WavetableOscillator::followWaveformParameter()
{
    // Waits for the bank's build lock, which a build of the same table on
    // another thread holds until its table is handed over.
    waveformListener.deliverLatestValue();
}

void WavetableOscillator::keepTableForFade (bool sounding)
{
    // The thread that applies a patch and a delivery of a waveform change
    // (which lets ended fades go) may be two threads at once.
    const juce::ScopedLock build (bank.getBuildLock());

    // Still read: the change that kept it has not been taken yet.
    if (fadeTable.load (std::memory_order_acquire) != nullptr)
        return;

    fadeTableHandle = sounding ? request.getTable() : nullptr;
    fadeTable.store (fadeTableHandle.get(), std::memory_order_release);
}

void WavetableOscillator::setNote (int newNote)
{
    note = newNote;

    if (brenvo::approximatelyEqual (portamentoMs, 0.0f))
        glide.setCurrentAndTargetValue ((float) newNote);
    else
        glide.setTargetValue ((float) newNote);
}

void WavetableOscillator::updatePitch (int numSamples)
{
    glide.skip (numSamples);
    const auto hz = frequencyFor (pitchSemitones());
    setFrequency (hz, levelForFrequency (hz));
}

void WavetableOscillator::frequenciesFor (const float* semitones, float* hz, int* levels, int n) const noexcept
{
    // A run without glide or FM holds one pitch: it is worked out once.
    const auto same = [first = semitones[0]] (float x) { return std::memcmp (&x, &first, sizeof (float)) == 0; };

    if (n > 0 && std::all_of (semitones + 1, semitones + n, same))
    {
        const auto runHz = frequencyFor (semitones[0]);
        std::fill (hz, hz + n, runHz);
        std::fill (levels, levels + n, levelForFrequency (runHz));
        return;
    }

    plugin::dsp::lanes::oscillatorPitch (semitones, a4, ReferenceCountedMipMapTable::numLevels - 1, hz, levels, n);
}

void WavetableOscillator::setFrequency (float hz)
{
    if (hz != frequency)
    {
        frequency = hz;
        frequencyLevel = -1;
        lookUpPending = true;
    }
}

void WavetableOscillator::readAll (const PendingRead* pending, float* out, int n) noexcept
{
    constexpr int maxRun = 32;
    constexpr int mask = tableSize - 1;
    n = juce::jlimit (0, maxRun, n);

    // A run on one frame (no frequency or position change) reads in lanes
    // from start to end.
    if (n > 0 && pending[0].frame != nullptr
        && std::all_of (pending + 1, pending + n, [frame = pending[0].frame] (const PendingRead& p) { return p.frame == frame; }))
    {
        alignas (64) float phases[maxRun];

        for (int j = 0; j < maxRun; ++j)
            phases[j] = j < n ? pending[j].phase : 0.0f;

        plugin::dsp::lanes::frameReads (pending[0].frame, mask, phases, out, n);
        return;
    }

    // The four points of every read, gathered for the cubics; a read
    // without a frame (its value already known) and the lanes past n run
    // on zeros.
    alignas (64) float y0[maxRun], y1[maxRun], y2[maxRun], y3[maxRun], t[maxRun];

    for (int j = 0; j < maxRun; ++j)
    {
        const auto* frame = j < n ? pending[j].frame : nullptr;

        if (frame == nullptr)
        {
            y0[j] = y1[j] = y2[j] = y3[j] = t[j] = 0.0f;
            continue;
        }

        const auto phase = pending[j].phase;
        y0[j] = frame[(int) phase & mask];
        y1[j] = frame[(int) (phase + 1.0f) & mask];
        y2[j] = frame[(int) (phase + 2.0f) & mask];
        y3[j] = frame[(int) (phase + 3.0f) & mask];
        t[j] = phase - (float) (int) phase;
    }

    plugin::dsp::lanes::catmullRom (y0, y1, y2, y3, t, out, n);

    for (int j = 0; j < n; ++j)
        if (pending[j].frame == nullptr)
            out[j] = pending[j].value;
}

void WavetableOscillator::resetPhase()
{
    phase = 0.0f;
}

void WavetableOscillator::updatePhaseIncrement()
{
    setPhaseIncrementForFrequency();
}

void WavetableOscillator::setPortamentoTime (float normalisedTime)
{
    const float ms = portamentoRange.getMinimum()
                     + normalisedTime * normalisedTime * normalisedTime
                           * (portamentoRange.getMaximum() - portamentoRange.getMinimum());

    if (brenvo::approximatelyEqual (ms, portamentoMs))
        return;

    portamentoMs = ms;
    restartGlide();
}

void WavetableOscillator::setGlideRate (float newGlideRate) noexcept
{
    if (newGlideRate == glideRate)
        return;

    glideRate = newGlideRate;
    restartGlide();
}

void WavetableOscillator::restartGlide() noexcept
{
    const auto steps = std::floor (portamentoMs / 1000.0f * glideRate);
    const auto current = glide.getCurrentValue();
    const auto target = glide.getTargetValue();

    // SmoothedValue::reset jumps to the target; put the current note back and
    // ramp from there with the new length.
    glide.reset (steps > 0.0f ? (int) steps : 0);
    glide.setCurrentAndTargetValue (current);
    glide.setTargetValue (target);
}

void WavetableOscillator::setPosition (float newPosition) noexcept
{
    if (! (newPosition >= 0.0f))
        newPosition = 0.0f;

    newPosition = juce::jmin ((float) (Wavetable::numFrames - 1), newPosition);

    if (newPosition != position)
    {
        position = newPosition;
        lookUpPending = true;
    }
}

void WavetableOscillator::setPhase (float newPhase) noexcept
{
    phase = std::isfinite (newPhase) ? newPhase : 0.0f;
}

float WavetableOscillator::frequencyFor (float semitones) const noexcept
{
    return a4 * fastExp2 ((semitones - 69.0f) / 12.0f);
}

int WavetableOscillator::levelForFrequency (float hz) noexcept
{
    constexpr auto top = (float) (ReferenceCountedMipMapTable::numLevels - 1);

    // The base-2 logarithm of hz / 27.5: the exponent bits plus a curve
    // through the mantissa.
    const auto q = hz / 27.5f;
    uint32_t bits = 0;
    std::memcpy (&bits, &q, sizeof (bits));
    const auto exponent = (int) ((bits >> 23) & 0xffu);
    const uint32_t mantissaBits = (bits & 0x007fffffu) | 0x3f800000u;
    float m = 0.0f;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    const auto curve = (2.0f - m * 0.33333334f) * m - 0.6666667f;
    auto level = 2.0f * (curve + (float) (exponent - 128));

    // Below 0: 0; otherwise the smaller of level and the top (a level that
    // is not a number counts as the top); then half away from zero.
    level = level < 0.0f ? 0.0f : (level < top ? level : top);
    const auto whole = (int) level;
    return level - (float) whole >= 0.5f ? whole + 1 : whole;
}

void WavetableOscillator::takeHandOverFlagsWhileLocked() noexcept
{
    // A new table from the message thread invalidates the address we hold:
    // the old table may be freed as soon as we let the lock go.
    const bool tableArrived = request.takeTableChanged();
    const bool dirty = tableDirty.exchange (false);

    if (tableArrived || dirty || bank.takeTableReplaced (readerIndex))
        lookUpPending = true;
}

void WavetableOscillator::lookUpTableWhileLocked() noexcept
{
    lookUpPending = false;

    const auto* fading = fadeTable.load (std::memory_order_acquire);
    const auto* table = fading != nullptr ? fading : request.getTableWhileLocked();
    tableData = table != nullptr ? table->getTable (frequencyLevel >= 0 ? frequencyLevel : levelForFrequency (frequency), (int) position) : nullptr;
    setPhaseIncrementForFrequency();
}

bool WavetableOscillator::beginChunk() noexcept
{
    jassert (! lockedForChunk);

    lockedForChunk = request.lock.tryEnter();

    if (lockedForChunk)
        takeHandOverFlagsWhileLocked();

    return lockedForChunk;
}

void WavetableOscillator::endChunk() noexcept
{
    if (lockedForChunk)
    {
        lockedForChunk = false;
        request.lock.exit();
    }
}

WavetableOscillator::PendingRead WavetableOscillator::takeReadUnderOwnLock() noexcept
{
    // The table is read while the lock is held, so the message thread cannot
    // swap it (and free the old one) in the middle of this sample.
    const juce::SpinLock::ScopedTryLockType hold (request.lock);

    if (! hold.isLocked())
        return {};

    takeHandOverFlagsWhileLocked();
    return { nullptr, 0.0f, read (takeReadWhileLocked()) };
}
