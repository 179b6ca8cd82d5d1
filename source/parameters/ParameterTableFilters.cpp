#include "parameters/ParameterIDs.h"
#include "parameters/ParameterTableSections.h"
#include "parameters/RangeLaws.h"

// The controls shared by both filters, the five-band Filter A and the
// multimode Filter B: read per voice by the filter stage.
namespace ParameterTable::Sections
{
namespace
{
namespace ids = ParameterIDs;

/** A band frequency is stored as a position on a 20 Hz..20 kHz log scale;
    its default is the position of a frequency on that scale. */
float bandPosition (float hertz) { return RangeLaws::log1000To0To1 (20.0f, 20000.0f, hertz); }

// -18 dB to +18 dB.
const Range bandGainRange = remapped (0.12589254f, 7.943282f, Law::bandGain);

// Q = 0.1 x 180^v.
const Range bandQRange = remapped (0.1f, 18.0f, Law::exponential);
} // namespace

void addFilterGroups (std::vector<Group>& groups)
{
    using namespace ChoiceLists;

    groups.push_back (group ("Filter Control", {
        // A linear gain up to about +12 dB on the two-segment decibel law.
        floatRow  (ids::gain,          remapped (0.0f, 3.981f, Law::splitDecibel), gainOf (0.0f), TextKind::decibel),
        choiceRow (ids::gainStage,     prePostChoices(), 0),
        choiceRow (ids::filterRouting, filterRoutingChoices(), 0),
    }));

    groups.push_back (group ("Filter A", {
        floatRow (ids::filterAFrequency1, linear (0.0f, 1.0f), bandPosition (30.0f),    TextKind::bandFrequency),
        floatRow (ids::filterAFrequency2, linear (0.0f, 1.0f), bandPosition (200.0f),   TextKind::bandFrequency),
        floatRow (ids::filterAFrequency3, linear (0.0f, 1.0f), bandPosition (1000.0f),  TextKind::bandFrequency),
        floatRow (ids::filterAFrequency4, linear (0.0f, 1.0f), bandPosition (5000.0f),  TextKind::bandFrequency),
        floatRow (ids::filterAFrequency5, linear (0.0f, 1.0f), bandPosition (10000.0f), TextKind::bandFrequency),
        floatRow (ids::filterAGain1,      bandGainRange,       gainOf (0.0f),           TextKind::decibel),
        floatRow (ids::filterAGain2,      bandGainRange,       gainOf (0.0f),           TextKind::decibel),
        floatRow (ids::filterAGain3,      bandGainRange,       gainOf (0.0f),           TextKind::decibel),
        floatRow (ids::filterAGain4,      bandGainRange,       gainOf (0.0f),           TextKind::decibel),
        floatRow (ids::filterAGain5,      bandGainRange,       gainOf (0.0f),           TextKind::decibel),
        floatRow (ids::filterAQ1,         bandQRange,          1.0f,                    TextKind::quality),
        floatRow (ids::filterAQ2,         bandQRange,          1.0f,                    TextKind::quality),
        floatRow (ids::filterAQ3,         bandQRange,          1.0f,                    TextKind::quality),
        floatRow (ids::filterAQ4,         bandQRange,          1.0f,                    TextKind::quality),
        floatRow (ids::filterAQ5,         bandQRange,          1.0f,                    TextKind::quality),
        intRow   (ids::band1Highpass,     0, 1, 0),
        intRow   (ids::band5Lowpass,      0, 1, 0),
        intRow   (ids::filterAOffOn,      0, 1, 1),
    }));

    groups.push_back (group ("Filter B", {
        floatRow  (ids::filterBFrequencyMod, linear (0.0f, 1.0f),          0.0f, TextKind::percent),
        // A position; the text shows 40 + 21960 x v^4 Hz.
        floatRow  (ids::filterBFrequency,    linear (0.0f, 1.0f),          0.5f, TextKind::filterFrequency),
        floatRow  (ids::filterBResonance,    linear (0.0f, 1.0f),          0.1f, TextKind::percent),
        floatRow  (ids::filterBMode,         stepped (0.0f, 1.0f, 0.01f),  0.0f, TextKind::filterMode),
        choiceRow (ids::filterBPoles,        filterPolesChoices(), 0),
        intRow    (ids::filterBOffOn,        0, 1, 1),
    }));
}
} // namespace ParameterTable::Sections
