#include "ReferenceTone.h"

#include <cmath>

#include "processor/StateIDs.h"
#include "utilities/bv_SafeNumbers.h"

namespace plugin::dsp
{
ReferenceTone::ReferenceTone (juce::ValueTree instanceSettingsTree)
    : settings (std::move (instanceSettingsTree)),
      table ((size_t) tableSize, 0.0f)
{
    settings.addListener (this);

    frequency.store (440.0f);
    updateIncrement();

    // A triangle of peak 1: 0 at the start, +1 at a quarter, -1 at three
    // quarters, computed in single precision.
    for (int i = 0; i < tableSize; ++i)
    {
        const float x = 6.2831855f * (float) i / (float) (tableSize - 1) - 3.1415927f;
        table[(size_t) i] = std::asin (std::sin (x)) * -0.63661975f;
    }

    syncFromTree();
}

ReferenceTone::~ReferenceTone()
{
    settings.removeListener (this);
}

void ReferenceTone::syncFromTree()
{
    for (int i = 0; i < settings.getNumProperties(); ++i)
        valueTreePropertyChanged (settings, settings.getPropertyName (i));
}

void ReferenceTone::prepare (double newSampleRate)
{
    sampleRate.store ((float) newSampleRate);
    updateIncrement();
}

void ReferenceTone::updateIncrement()
{
    phaseIncrement.exchange ((float) tableSize / sampleRate.load() * frequency.load());
}

void ReferenceTone::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == StateIDs::referenceToneState)
    {
        on.exchange ((bool) tree.getProperty (property));
    }
    else if (property == StateIDs::referenceToneTuning)
    {
        // A frequency that is no finite, audible number would stop the tone
        // for good; the settings already clamp their own stored value.
        frequency.store ((float) brenvo::readFiniteInRange (tree.getProperty (property), 1.0, 20000.0, 440.0));
        updateIncrement();
    }
}

void ReferenceTone::addTo (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (! on.load())
        return;

    const auto increment = phaseIncrement.load();
    const auto numChannels = buffer.getNumChannels();

    for (int s = 0; s < numSamples; ++s)
    {
        // The phase wraps at N - 1 while the increment counts N steps per
        // cycle, so the tone sounds at frequency x 65536 / 65535.
        phase = std::fmod (phase + increment, (float) (tableSize - 1));
        const auto index = juce::jlimit (0, tableSize - 1, (int) phase);
        const auto value = table[(size_t) index] * level;

        for (int c = 0; c < numChannels; ++c)
            buffer.addSample (c, s, value);
    }
}
} // namespace plugin::dsp
