#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace brenvo::ksv
{
/** Test seam of MDL_Manager::writeCheckedTemporary: when set, it runs on the
    temporary patch file between its write and its read-back, so a test can
    make the file on disk differ from what was written. Set it only while no
    patch is being written. */
extern std::function<void (const juce::File& temporary)> afterPatchTemporaryWritten;
} // namespace brenvo::ksv
