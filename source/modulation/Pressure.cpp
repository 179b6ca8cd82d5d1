#include "modulation/Pressure.h"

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

    auto* out = output.data();
    std::fill (out + startSample, out + startSample + numSamples, target);

    if (smoothing.load() && ballisticsPrepared)
        for (int i = startSample; i < startSample + numSamples; ++i)
            out[i] = ballistics.processSample (0, out[i]);
}
} // namespace Modulation
