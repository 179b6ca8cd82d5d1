#include "modulation/Pressure.h"

#include <cmath>

namespace Modulation
{
void Pressure::Parameters::addListener (Listener* listener)
{
    listeners.add (listener);
    listener->pressureParametersChanged (rise.load(), fall.load());
}

void Pressure::Parameters::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void Pressure::Parameters::notifyListeners()
{
    const auto r = rise.load();
    const auto f = fall.load();
    listeners.call ([r, f] (Listener& l) { l.pressureParametersChanged (r, f); });
}

//==============================================================================
Pressure::Pressure (Parameters& slotParameters, Transform& slotTransform)
    : parameters (&slotParameters),
      transform (&slotTransform)
{
    parameters->addListener (&listenerWrapper);
}

Pressure::~Pressure()
{
    parameters->removeListener (&listenerWrapper);
}

void Pressure::prepare (float newSampleRate, int blockSize)
{
    Source::prepare (newSampleRate, blockSize);
    ballistics.prepare ({ (double) newSampleRate, (juce::uint32) juce::jmax (1, blockSize), 1 });
    ballisticsPrepared = true;
    lastSmoothed = 0.0f;
    settled = false;
    updateCoefficients();
}

void Pressure::updateCoefficients() noexcept
{
    // The filter turns each time into its coefficient by its own rule
    // (0 below a thousandth of a millisecond).
    ballistics.setAttackTime (parameters->rise.load() * 1000.0f);
    ballistics.setReleaseTime (parameters->fall.load() * 1000.0f);
    coefficientsDirty.store (false);
}

void Pressure::process (int startSample, int numSamples)
{
    if (coefficientsDirty.load())
        updateCoefficients();

    const auto smoothed = smoothing.load() && ballisticsPrepared;

    // Unsmoothed, or smoothed and already at the target (the filter's state
    // equals the input, so each step returns it unchanged), the output is
    // one value until the next event.
    settled = ! smoothed || (std::isfinite (target) && sameBits (lastSmoothed, std::abs (target)));

    if (settled)
    {
        holdOutput (smoothed ? std::abs (target) : target);
        return;
    }

    releaseHold();
    auto* out = output.data();
    std::fill (out + startSample, out + startSample + numSamples, target);

    for (int i = startSample; i < startSample + numSamples; ++i)
        out[i] = ballistics.processSample (0, out[i]);

    if (numSamples > 0)
        lastSmoothed = out[startSample + numSamples - 1];
}
} // namespace Modulation
