#pragma once

#include <memory>

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

/*  The built YEV.vst3 for the host benchmarks: one temporary home for the
    run, with the built sample archive and the factory patches installed
    where the plug-in looks for them, and instances made through the
    framework's VST3 hosting as a host makes them. */
namespace yev::bench::host
{
constexpr double rate = 48000.0;
constexpr int hostBlock = 64;

/** The installed factory patch folder; empty before the first instance. */
juce::File factoryPatchFolder();

/** An instance at 48 kHz in 64-sample blocks with the factory's default
    patch, "Voices" 16, and its waveforms built (the message loop has run).
    Fails the benchmark and returns nullptr when the plug-in or the built
    data is missing. */
std::unique_ptr<juce::AudioPluginInstance> makeInstance (benchmark::State& state);
} // namespace yev::bench::host
