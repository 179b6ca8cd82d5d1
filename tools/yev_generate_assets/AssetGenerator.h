#pragma once

#include <juce_core/juce_core.h>

/*  Writes the whole asset set into a folder: <out>/OSCA, <out>/OSCB and
    <out>/MOD with seven wavetables each, and <out>/Noise Samples with the
    nine noise loops. The jobs are independent and spread over the machine's
    cores; each draws only from its own seeded stream, so the bytes never
    depend on the order in which they finish. */
namespace assets
{
/** Returns false (after reporting on stderr) when any file could not be written. */
bool generateAssets (const juce::File& outputFolder);
} // namespace assets
