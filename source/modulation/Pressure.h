#pragma once

#include <atomic>

#include <juce_dsp/juce_dsp.h>

#include "modulation/ModulationSource.h"
#include "modulation/ModulationTransform.h"

namespace Modulation
{
/** A voice's pressure (MPE aftertouch) through the slot's response curve.
    In MPE mode the output follows the pressure with separate rise and fall
    times; otherwise it jumps to each new pressure at the next chunk. */
class Pressure final : public Source
{
public:
    /** The slot's rise and fall times, shared by its 16 pressure sources and
        edited on the message thread. A writer stores rise or fall and then
        calls notifyListeners. */
    class Parameters
    {
    public:
        class Listener
        {
        public:
            virtual ~Listener() = default;
            virtual void pressureParametersChanged (float rise, float fall) = 0;
        };

        Parameters() = default;

        /** Adds the listener when it is absent, then tells it the current
            times at once. */
        void addListener (Listener* listener);
        void removeListener (Listener* listener);

        /** Every listener, from the last added to the first. */
        void notifyListeners();

        /** Seconds. */
        std::atomic<float> rise { 0.01f };
        std::atomic<float> fall { 0.01f };
        const float defaultRise = 0.01f;
        const float defaultFall = 0.01f;

    private:
        juce::ListenerList<Listener> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parameters)
    };

    Pressure (Parameters& slotParameters, Transform& slotTransform);
    ~Pressure() override;

    void prepare (float newSampleRate, int blockSize) override;
    void process (int startSample, int numSamples) override;
    bool isSettled() const noexcept override { return settled; }
    int getType() const override { return pressureKind; }

    /** Audio thread: pressure 0..1, mapped through the curve. Returns
        whether the target changed (to the bit). */
    bool setTarget (float pressure) noexcept { return takeMappedTarget (transform->lookup (pressure)); }

    /** setTarget for a pressure already mapped through the slot's curve. */
    bool takeMappedTarget (float mapped) noexcept
    {
        if (sameBits (mapped, target))
            return false;

        target = mapped;
        return true;
    }
    float getTarget() const noexcept { return target; }

    /** The rise and fall smoothing follows the "mpe" user setting. */
    void setSmoothing (bool shouldSmooth) noexcept { smoothing.store (shouldSmooth); }
    bool isSmoothing() const noexcept { return smoothing.load(); }

private:
    /** Only notes the change: the coefficients are recomputed on the audio thread. */
    struct ListenerWrapper final : public Parameters::Listener
    {
        explicit ListenerWrapper (Pressure& p) : owner (p) {}
        void pressureParametersChanged (float, float) override { owner.coefficientsDirty.store (true); }
        Pressure& owner;
    };

    void updateCoefficients() noexcept;

    Parameters* parameters;
    Transform* transform;
    float target = 0.0f;
    std::atomic<bool> smoothing { false };
    std::atomic<bool> coefficientsDirty { true };
    juce::dsp::BallisticsFilter<float> ballistics;
    ListenerWrapper listenerWrapper { *this };
    bool ballisticsPrepared = false;

    // The smoothing filter's state: its last output (it returns its state).
    float lastSmoothed = 0.0f;
    bool settled = false;
};
} // namespace Modulation
