#pragma once

#include "modulation/ModulationSlot.h"

namespace yev::test
{
/** Makes one voice of a slot read a constant through the slot's macro source,
    the one kind that no parameter binds: the slot switches to that kind, and
    the voice's macro is prepared for 64 samples, bound to a held value and
    rendered. Other voices of the slot then read 0 until they get one too. */
void setConstantSourceValue (Modulation::Slot& slot, int voice, float value);
} // namespace yev::test
