#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/** The texts of every parameter whose text does not depend on another
    parameter, and the parsers of typed text.

    The parameter layout attaches a value-to-text function and a parser to
    each parameter's attributes. The parameter calls the value-to-text
    function with its real (denormalised, snapped) value and a maximum length
    that every function here ignores; it snaps whatever a parser returns and
    normalises it through its range, which clamps it. So a parser only has to
    say what the text means, and a result outside the range is fine.

    Typed text is never trusted: a text without a number reads as 0, a number
    that is not finite ("inf", "nan", 1e999) reads as no number, and a parser
    never hands a NaN or an infinity to a parameter: where its formula would
    produce one it returns its fallback (its reading of text without a
    number), so the parameter's clamp always sees a real number.

    The precision of every step (single precision unless a comment says
    double) and the order of operations are part of the product: the
    parameter snaps the result, and the rounding can decide the step.

    Stateless: any thread may call them. The editor does so on the message
    thread and hosts on threads of their own; they allocate the strings they
    return, so they never run inside the audio processing.

    The sync-aware texts of the envelope, LFO, noise-LFO and delay times,
    which read another parameter, are in SyncAwareValueStrings.h. */
namespace ValueStringHelpers
{
/** The two shapes a parameter's attributes take. */
using StringFromValueFunction = std::function<juce::String (float value, int maximumLength)>;
using ValueFromStringFunction = std::function<float (const juce::String& text)>;

//==============================================================================
// Reading typed text and writing whole numbers, shared by every text family.

/** The number a text starts with, as juce::String::getDoubleValue reads it
    (leading white space skipped, stops at the first character that does not
    fit, 0 when no number starts the text). A NaN or infinite number reads as
    no number: 0. */
double readNumber (const juce::String& text);

/** result when it is finite, else fallback. */
float finiteOr (float result, float fallback) noexcept;

/** value truncated toward zero to an int; NaN gives 0 and values beyond the
    int range give its nearest end, where a plain cast would be undefined. */
int truncateToInt (double value) noexcept;

/** value rounded to the nearest int with halves away from zero (roundf),
    with the same guards as truncateToInt. */
int roundToIntAwayFromZero (float value) noexcept;

//==============================================================================
/** Integer part of v x 100, then " %" (0.255 -> "25 %", -0.5 -> "-50 %"). */
juce::String percentStringFromValue (float value, int maximumLength);
/** The number over 100: "25 %" and "25" both give 0.25. */
float percentValueFromString (const juce::String& text);

/** The curves run from -4 to 4 and read -100 % to 100 %. */
juce::String curveStringFromValue (float value, int maximumLength);
float curveValueFromString (const juce::String& text);

/** A waveshape of 0..255 as a percentage with one decimal and no space
    before "%" (128 -> "50.2%"). The parser returns the nearest whole step. */
juce::String waveshapeStringFromValue (float value, int maximumLength);
int waveshapeValueFromString (const juce::String& text);

/** The evolve amount 0..18 as a whole percentage of 18 (9 -> "50%"). The
    parser accepts only digits (an optional "%" and white space around
    them); anything else, a sign or a decimal point included, gives 0. */
juce::String evolveStringFromValue (float value, int maximumLength);
int evolveValueFromString (const juce::String& text);

/** Dry/wet as two whole percentages, "70/30" for 0.3. The parser reads the
    dry part (up to the first "/"): "70/30" gives 0.3 and "40" gives 0.6. */
juce::String mixStringFromValue (float value, int maximumLength);
float mixValueFromString (const juce::String& text);

/** The portamento position as whole milliseconds on its cube law. */
juce::String portamentoStringFromValue (float value, int maximumLength);
float portamentoValueFromString (const juce::String& text);

/** Filter B's position as 40 + 21960 x v^4 Hz. */
juce::String filterFrequencyStringFromValue (float value, int maximumLength);
float filterFrequencyValueFromString (const juce::String& text);

/** The Colour crossover position as 20..16000 Hz. */
juce::String crossoverStringFromValue (float value, int maximumLength);
float crossoverValueFromString (const juce::String& text);

/** A Filter A band position as 20..20000 Hz on a log scale. */
juce::String bandFrequencyStringFromValue (float value, int maximumLength);
float bandFrequencyValueFromString (const juce::String& text);

/** A value that already is in hertz. The Hz, cents and semitones parsers
    remove every character of their unit anywhere in the text before reading
    the number ("1 k Hz" reads as "1k", that is 1). */
juce::String hertzStringFromValue (float value, int maximumLength);
float hertzValueFromString (const juce::String& text);

juce::String centsStringFromValue (float value, int maximumLength);
float centsValueFromString (const juce::String& text);

juce::String semitonesStringFromValue (float value, int maximumLength);
float semitonesValueFromString (const juce::String& text);

/** A filter band's Q, a plain number with two decimals ("0.71", "18.00");
    the parser reads the number. Two decimals keep the text the same when a
    host stores the value and reads it back. */
juce::String qualityStringFromValue (float value, int maximumLength);
float qualityValueFromString (const juce::String& text);

/** A linear gain in decibels with two decimals and a sign ("+0.00 dB",
    "-6.02 dB"); "-INF dB" at or below -100 dB. The parser reads decibels:
    "-INF dB" and anything at or below -100 give the gain 0. */
juce::String decibelStringFromValue (float value, int maximumLength);
float decibelValueFromString (const juce::String& text);
} // namespace ValueStringHelpers
