/*
 * Steps, holds or ends a single pass through the table, according to a stage that start and
 * release set between samples.
 */
#include "modulation/LineGeneratorEnvelope.h"

float LineGenerator::Envelope::getNextSample() noexcept
{
    if (envelopeStage == stopped)
        return 0.0f;

    // Read before the phase moves, so the first sample after start is at phase 0.
    const auto value = readInterpolated();
    const auto sustainPosition = (float) (tableSize - 1) * sustainPoint;

    if (envelopeStage != releasing && envelopeStage != holding && phase >= sustainPosition)
        envelopeStage = holding;
    else if (envelopeStage != holding)
        phase += increment;

    if (phase >= (float) tableSize)
        envelopeStage = stopped;

    return value;
}

void LineGenerator::Envelope::start() noexcept
{
    envelopeStage = running;
    phase = 0.0f;
}

void LineGenerator::Envelope::release() noexcept
{
    if (envelopeStage == running || envelopeStage == holding)
    {
        envelopeStage = releasing;
        // An early release jumps ahead: sustain 0.5 gives 2047 x 0.5 = 1023.5.
        phase = (float) (tableSize - 1) * sustainPoint;
    }
    else if (envelopeStage == releasing)
    {
        envelopeStage = stopped;
    }
}
