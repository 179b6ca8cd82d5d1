#include "parameters/ParameterIDs.h"
#include "parameters/ParameterTableSections.h"
#include "parameters/TimeRanges.h"

// The three envelopes, the three drawn-shape LFOs and the noise LFO: read per
// voice by the modulation sources of their slots.
namespace ParameterTable::Sections
{
namespace
{
namespace ids = ParameterIDs;

/** Attack, Decay and Release are positions on the envelope's cube law
    (0.1..25000 ms) or, with the envelope's own Sync on, a tempo division;
    each envelope's texts read its own Sync switch. */
std::vector<Row> envelopeRows (const juce::String& prefix)
{
    using namespace ids::Env;
    const auto syncID = prefix + tempoSync;

    return {
        floatRow (prefix + attack,            linear (0.0f, 1.0f),   0.1f,           envelopeTime (syncID)),
        floatRow (prefix + decay,             linear (0.0f, 1.0f),   0.1f,           envelopeTime (syncID)),
        floatRow (prefix + sustain,           linear (0.0f, 1.0f),   gainOf (-6.0f), TextKind::decibel),
        floatRow (prefix + release,           linear (0.0f, 1.0f),   0.1f,           envelopeTime (syncID)),
        intRow   (syncID,                     0, 1, 0),
        floatRow (prefix + attackCurve,       linear (-4.0f, 4.0f),  0.0f,           TextKind::curve),
        floatRow (prefix + decayReleaseCurve, linear (-4.0f, 4.0f),  0.0f,           TextKind::curve),
        intRow   (prefix + loop,              0, 1, 0),
        floatRow (prefix + depth,             linear (0.0f, 1.0f),   1.0f,           TextKind::percent),
    };
}

/** Rate is a position on the rate law (0.02..60 Hz) in LFO mode, on the
    envelope's time law in ENV mode, or a tempo division with Sync on; each
    LFO's rate text reads its own Mode and Sync. The Sustain is a gain. */
std::vector<Row> lfoRows (const juce::String& prefix, float oneHertz)
{
    using namespace ids::LFO;

    return {
        choiceRow (prefix + mode,      ChoiceLists::lfoModeChoices(), 0),
        intRow    (prefix + tempoSync, 0, 1, 0),
        intRow    (prefix + retrigger, 0, 1, 0),
        intRow    (prefix + polarity,  0, 1, 0),
        floatRow  (prefix + rate,      linear (0.0f, 1.0f), oneHertz, lfoLength (prefix + mode, prefix + tempoSync)),
        floatRow  (prefix + sustain,   linear (0.0f, 1.0f), 0.7f,     TextKind::decibel),
        floatRow  (prefix + phase,     linear (0.0f, 1.0f), 0.0f,     TextKind::percent),
        floatRow  (prefix + depth,     linear (0.0f, 1.0f), 1.0f,     TextKind::percent),
    };
}
} // namespace

void addEnvelopeAndLfoGroups (std::vector<Group>& groups)
{
    groups.push_back (group ("Envelope A", envelopeRows (ids::Env::prefixA)));
    groups.push_back (group ("Envelope B", envelopeRows (ids::Env::prefixB)));
    groups.push_back (group ("Envelope C", envelopeRows (ids::Env::prefixC)));

    // The defaults are the positions of rates on the free rate law, with the
    // fast logarithm the sources use, so that a default reads back as
    // exactly the rate it was made from.
    constexpr bool rateLaw = false;
    const auto lfoOneHertz = TimeRanges::Modulation::ADSR::Range().convertTo0to1 (1.0f, rateLaw);

    groups.push_back (group ("LFO A", lfoRows (ids::LFO::prefixA, lfoOneHertz)));
    groups.push_back (group ("LFO B", lfoRows (ids::LFO::prefixB, lfoOneHertz)));
    groups.push_back (group ("LFO C", lfoRows (ids::LFO::prefixC, lfoOneHertz)));

    constexpr bool synced = false;
    const TimeRanges::RateRange noiseRates;

    groups.push_back (group ("Noise LFO", {
        intRow   (ids::noiseLfoBitcrush,          1, 16, 16),
        floatRow (ids::noiseLfoSampleAndHoldRate, linear (0.0f, 1.0f), noiseRates.convertTo0to1 (1.0f, synced),
                  noiseLfoRate (ids::noiseLfoSync)),
        intRow   (ids::noiseLfoSync,              0, 1, 0),
        floatRow (ids::noiseLfoSlew,              linear (0.0f, 1.0f), noiseRates.convertTo0to1 (60.0f, synced),
                  noiseLfoRate (ids::noiseLfoSync)),
        intRow   (ids::noiseLfoRetrigger,         0, 1, 0),
    }));
}
} // namespace ParameterTable::Sections
