#pragma once

#include <atomic>
#include <cmath>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

namespace brenvo
{
/** The lock flag every host parameter of the library carries.

    A lock group sets it to keep a parameter where it is while patches load:
    while it is set the parameter ignores setValue, the patch loader skips it
    and brenvo::AsyncAudioParameterListener ignores its changes. It is
    written on the message thread and read by whichever thread sets the
    parameter, hence atomic. */
class ProcessorParameterBase
{
public:
    bool isLocked() const noexcept { return locked.load (std::memory_order_acquire); }
    void setLocked (bool shouldBeLocked) noexcept { locked.store (shouldBeLocked, std::memory_order_release); }

    /** Message thread: true once after setValue was given a value between
        the parameter's steps (its interval, or the grid its range's law
        rounds to). The owner then tells the parameter's listeners
        the value in effect (sendValueChangedMessageToListeners), so a host
        that set 0.62 on a switch reads back the 1 the engine plays rather
        than its own 0.62. setValue itself cannot tell them: it may run on the
        audio thread, and a plug-in wrapper ignores notifications made inside
        its own setValue call. */
    bool takePendingSnapReport() noexcept { return snapReportPending.exchange (false, std::memory_order_acq_rel); }

protected:
    ProcessorParameterBase() = default;
    ~ProcessorParameterBase() = default;

    /** Any thread, from setValue: notes whether the value taken differs from
        the normalised value given. */
    void noteSnap (float givenNormalised, float takenNormalised) noexcept
    {
        if (std::abs (givenNormalised - takenNormalised) > snapTolerance)
            snapReportPending.store (true, std::memory_order_release);
    }

private:
    // A host's own arithmetic, or a continuous range's conversions, may land
    // a value a few float ulps away; that is no value between steps.
    static constexpr float snapTolerance = 1.0e-6f;

    std::atomic<bool> locked { false };
    std::atomic<bool> snapReportPending { false };
};

//==============================================================================
/** A continuous host parameter whose value is kept denormalised in one atomic
    float, so any thread may read it without a lock. Subclasses hear every
    accepted change through valueChanged, on the thread that made it. */
class ProcessorParameterFloat : public juce::RangedAudioParameter,
                                public ProcessorParameterBase
{
public:
    using StringFromValue = std::function<juce::String (float value, int maximumLength)>;
    using ValueFromString = std::function<float (const juce::String& text)>;

    ProcessorParameterFloat (const juce::ParameterID& parameterID,
                             const juce::String& parameterName,
                             juce::NormalisableRange<float> normalisableRange,
                             float defaultParameterValue,
                             const juce::AudioParameterFloatAttributes& attributes = {});

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    /** The denormalised value, as the audio side sees it. */
    float getDenormalisedValue() const noexcept { return value.load (std::memory_order_acquire); }

    /** The text of a denormalised value with the default conversion: a fixed
        number of decimals that follows the range interval. */
    static juce::String defaultStringFromValue (const juce::NormalisableRange<float>& range, float value, int maximumLength);

protected:
    virtual void valueChanged (float newValue);

    const juce::NormalisableRange<float> range;

private:
    std::atomic<float> value;
    const float defaultValue;
    StringFromValue stringFromValue;
    ValueFromString valueFromString;
    const bool automatable = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorParameterFloat)
};

//==============================================================================
/** A whole-number host parameter (switches, choices, counts). Its range has
    interval 1 and snaps to the nearest integer; the value is held as a whole
    number in an atomic float. */
class ProcessorParameterInt : public juce::RangedAudioParameter,
                              public ProcessorParameterBase
{
public:
    using StringFromInt = std::function<juce::String (int value, int maximumLength)>;
    using IntFromString = std::function<int (const juce::String& text)>;

    ProcessorParameterInt (const juce::ParameterID& parameterID,
                           const juce::String& parameterName,
                           int minimum,
                           int maximum,
                           int defaultParameterValue,
                           const juce::AudioParameterIntAttributes& attributes = {});

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    /** The current whole number. */
    int getIntValue() const noexcept { return juce::roundToInt (value.load (std::memory_order_acquire)); }

    /** The range an integer parameter uses: interval 1, clamped conversions
        and snapping to the nearest whole number. */
    static juce::NormalisableRange<float> makeIntegerRange (int minimum, int maximum);

protected:
    virtual void valueChanged (int newValue);

    const juce::NormalisableRange<float> range;

private:
    std::atomic<float> value;
    const float defaultValue; // normalised
    StringFromInt stringFromInt;
    IntFromString intFromString;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorParameterInt)
};
} // namespace brenvo
