#include "parameters/ParameterIDs.h"
#include "parameters/ParameterTableSections.h"
#include "parameters/RangeLaws.h"

// The arpeggiator and its generative player, the two XY pads and the global
// effects Colour, Time and Space. The arpeggiator, the synthesiser and the
// effects read these through mono streams; the pad axes per voice.
namespace ParameterTable::Sections
{
void addArpPadAndEffectGroups (std::vector<Group>& groups)
{
    namespace ids = ParameterIDs;
    using namespace ChoiceLists;

    groups.push_back (group ("Arpeggiator", {
        intRow    (ids::arpBypass,          0, 1, 0),
        choiceRow (ids::arpMode,            arpModeChoices(), 0),
        choiceRow (ids::arpRate,            arpRateChoices(), 12), // "1/16"
        // 109 scale and root combinations, numbered by the arpeggiator.
        intRow    (ids::arpScale,           0, 108, 0),
        floatRow  (ids::arpSwing,           linear (0.0f, 1.0f),        0.0f, TextKind::percent),
        intRow    (ids::arpOctave,          -2, 2, 0),
        choiceRow (ids::arpPlayMode,        arpPlayModeChoices(), 0),
        floatRow  (ids::arpGateLength,      linear (0.1f, 1.0f),        0.5f, TextKind::percent),
        floatRow  (ids::genArpLengthRatio,  linear (0.0f, 1.0f),        0.0f, TextKind::percent),
        floatRow  (ids::genArpIntensity,    stepped (1.0f, 8.0f, 1.0f), 1.0f),
        // Shown as a whole percentage of 18.
        intRow    (ids::genArpEvolveAmount, 0, 18, 0, TextKind::evolve),
    }));

    // Normalised cursor positions.
    groups.push_back (group ("XY Pad", {
        floatRow (ids::oscPadX,    linear (0.0f, 1.0f), 0.1f),
        floatRow (ids::oscPadY,    linear (0.0f, 1.0f), 0.1f),
        floatRow (ids::filterPadX, linear (0.0f, 1.0f), 0.1f),
        floatRow (ids::filterPadY, linear (0.0f, 1.0f), 0.1f),
    }));

    // The crossover is stored as a position on the 20..16000 Hz text law.
    const auto crossover2kHz = RangeLaws::sqrtExpTo0To1 (20.0f, 16000.0f, 2000.0f);

    groups.push_back (group ("Colour", {
        choiceRow (ids::colourOffOn,                 offOnChoices(), 0),
        floatRow  (ids::colourCrossoverFrequency,    linear (0.0f, 1.0f),         crossover2kHz, TextKind::crossover),
        floatRow  (ids::colourMix,                   stepped (0.0f, 1.0f, 0.01f), 0.0f,          TextKind::mix),
        choiceRow (ids::colourRouting,               prePostChoices(), 0),
        floatRow  (ids::colourDustLowFrequencyMix,   linear (0.0f, 1.0f),         0.0f,          TextKind::percent),
        floatRow  (ids::colourDustHighFrequencyMix,  linear (0.0f, 1.0f),         0.0f,          TextKind::percent),
        floatRow  (ids::colourCrispLowFrequencyMix,  linear (0.0f, 1.0f),         0.0f,          TextKind::percent),
        floatRow  (ids::colourCrispHighFrequencyMix, linear (0.0f, 1.0f),         0.0f,          TextKind::percent),
        floatRow  (ids::colourPressLowFrequencyMix,  linear (0.0f, 1.0f),         0.0f,          TextKind::percent),
        floatRow  (ids::colourPressHighFrequencyMix, linear (0.0f, 1.0f),         0.0f,          TextKind::percent),
    }));

    // Four taps, then the effect's own parameters. A tap's Delay Time is a
    // position on the delay's cube law (5..4000 ms) or, with "Time Sync" on,
    // a tempo division; the feedbacks reach above unity.
    std::vector<Row> timeRows;

    for (const auto& tap : ids::tapPrefixes)
    {
        timeRows.push_back (floatRow (tap + ids::Tap::delayTime, linear (0.0f, 1.0f), 1.0f,           delayTime (ids::timeSync)));
        timeRows.push_back (floatRow (tap + ids::Tap::pan,       linear (0.0f, 1.0f), 0.5f));
        timeRows.push_back (floatRow (tap + ids::Tap::feedback,  linear (0.0f, 1.1f), 0.5f,           TextKind::percent));
        timeRows.push_back (floatRow (tap + ids::Tap::tapLevel,  linear (0.0f, 1.0f), gainOf (0.0f),  TextKind::decibel));
    }

    timeRows.insert (timeRows.end(), {
        choiceRow (ids::timeOffOn,          offOnChoices(), 0),
        choiceRow (ids::timeMode,           timeModeChoices(), 0),
        intRow    (ids::timeSync,           0, 1, 0),
        floatRow  (ids::timeHighpassCutoff, skewed (20.0f, 10000.0f, 1.0f, 625.0f),  50.0f,          TextKind::hertz),
        floatRow  (ids::timeLowpassCutoff,  skewed (20.0f, 20000.0f, 1.0f, 1250.0f), 5000.0f,        TextKind::hertz),
        floatRow  (ids::timeLoopFeedback,   linear (0.0f, 1.1f),                     0.0f,           TextKind::percent),
        floatRow  (ids::timeLevel,          linear (0.0f, 1.0f),                     gainOf (-6.0f), TextKind::decibel),
    });

    groups.push_back (group ("Time", std::move (timeRows)));

    groups.push_back (group ("Space", {
        choiceRow (ids::spaceOffOn,          offOnChoices(), 0),
        intRow    (ids::spaceGrainCount,     1, 64, 1),
        floatRow  (ids::spaceGrainSize,      stepped (0.0f, 1.0f, 0.01f), 0.25f,          TextKind::percent),
        floatRow  (ids::spaceFeedback,       stepped (0.0f, 1.0f, 0.01f), 0.2f),
        intRow    (ids::spaceReverse,        0, 1, 0),
        floatRow  (ids::spaceSwirlRate,      stepped (0.0f, 1.0f, 0.01f), 0.0f,           TextKind::percent),
        floatRow  (ids::spaceSwirlDepth,     stepped (0.0f, 1.0f, 0.01f), 0.0f,           TextKind::percent),
        intRow    (ids::spaceSwirlDirection, 0, 1, 0),
        floatRow  (ids::spaceDiffusion,      stepped (0.0f, 1.0f, 0.01f), 0.0f,           TextKind::percent),
        floatRow  (ids::spaceLevel,          linear (0.0f, 1.0f),         gainOf (-6.0f), TextKind::decibel),
    }));
}
} // namespace ParameterTable::Sections
