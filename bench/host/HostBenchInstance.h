#pragma once

#include <memory>

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

/*  The built YEV.vst3 as the host benchmarks run it: one temporary home for
    the run with the built sample archive and the factory patches installed
    where the plug-in looks for them, and instances made through the
    framework's VST3 hosting at 48 kHz in 64-sample blocks. */
namespace yev::bench::host
{
constexpr double rate = 48000.0;
constexpr int hostBlock = 64;

/** The installed factory patch folder; empty before the first instance. */
juce::File factoryPatchFolder();

/** A new instance, prepared, with "Voices" 16 and its first patch's tables
    built (the message loop has run); nullptr after a failed check. */
std::unique_ptr<juce::AudioPluginInstance> makeInstance (benchmark::State& state);

/** What a host holds for an instance that plays the factory patch (its
    parts under "state"), ready for setStateInformation; empty when the
    patch is missing. */
juce::MemoryBlock factoryPatchState (const juce::String& name);
} // namespace yev::bench::host
