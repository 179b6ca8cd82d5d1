#include "parameters/ParameterStreamLinker.h"

ParameterStreamLinker::~ParameterStreamLinker()
{
    freeStreams();
}

void ParameterStreamLinker::allocateStreams (size_t n)
{
    numStreams = n;
    streams = std::make_unique<float*[]> (n); // all null until bound
}

void ParameterStreamLinker::freeStreams() noexcept
{
    streams.reset();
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
    streams = std::make_unique<float* const*[]> (n);
}

void ParameterStreamLinkerMono::freeStreams() noexcept
{
    streams.reset();
    numStreams = 0;
}
