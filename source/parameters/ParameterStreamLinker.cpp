/*
 * Manages the pointer tables through which readers reach their parameter streams. Allocating again
 * drops the earlier bindings, so streams have to be set anew afterwards; the streams themselves
 * are not owned here and are never freed.
 */
#include "parameters/ParameterStreamLinker.h"

#include <algorithm>
#include <iterator>

ParameterStreamLinker::~ParameterStreamLinker()
{
    freeStreams();
}

void ParameterStreamLinker::allocateStreams (size_t n)
{
    freeStreams();

    // All null until bound.
    if (n <= inlineStreams)
    {
        std::fill (std::begin (ownStreams), std::end (ownStreams), nullptr);
        streams = ownStreams;
    }
    else
    {
        // make_unique value-initialises the array, so these pointers start out null without a
        // fill.
        allocatedStreams = std::make_unique<float*[]> (n);
        streams = allocatedStreams.get();
    }

    numStreams = n;
}

void ParameterStreamLinker::freeStreams() noexcept
{
    allocatedStreams.reset();
    streams = nullptr;
    numStreams = 0;
}

//==============================================================================
ParameterStreamLinkerMono::~ParameterStreamLinkerMono()
{
    freeStreams();
}

void ParameterStreamLinkerMono::allocateStreams (size_t n)
{
    numStreams = n;
    streams = std::make_unique<MonoStreamSlot[]> (n);
}

void ParameterStreamLinkerMono::freeStreams() noexcept
{
    streams.reset();
    numStreams = 0;
}
