#pragma once

#include <juce_core/juce_core.h>

#include "parameters/ParameterStreamLinker.h"
#include "parameters/Parameters.h"

namespace plugin::dsp
{
/** Binds entry i of a mono-stream reader to the mono stream slot of the
    parameter ids[i]. Called from the readers' prepare, after the parameter
    set has been prepared; an ID outside the layout would leave its entry
    unbound, so it is caught here in debug builds. */
inline void bindMonoStreams (ParameterStreamLinkerMono& reader, const plugin::Parameters& parameters, const juce::StringArray& ids)
{
    jassert ((size_t) ids.size() == reader.getNumStreams());

    for (int i = 0; i < ids.size(); ++i)
    {
        auto* parameter = parameters.getParameter (ids[i]);
        jassert (parameter != nullptr);

        if (parameter != nullptr)
            reader.setStream ((size_t) i, parameter->getMonoStreamSlot());
    }
}
} // namespace plugin::dsp
