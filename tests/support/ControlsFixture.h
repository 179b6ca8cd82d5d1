#pragma once

#include <functional>
#include <optional>
#include <memory>

#include <gtest/gtest.h>

#include "ControlTestProcessor.h"
#include "ProcessorFixture.h"

/*  A product processor shared by a suite of control tests, and what those
    tests ask of it: the parameter state, the pad assignment trees, the undo
    manager, the host's view of a parameter's gestures. Every test starts
    with default parameters, no pad assignments, learning off and an empty
    undo history. Message thread only. */
namespace yev::test
{
class ControlsSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static PluginProcessor& processor();
    static juce::AudioProcessorValueTreeState& state();
    static plugin::Parameters& parameters();
    static juce::UndoManager& undoManager();
    static juce::ValueTree& oscMappings();
    static juce::ValueTree& filterMappings();
    static juce::RangedAudioParameter& parameter (const juce::String& id);

    /** Sets a parameter as a host does (normalised value). */
    static void setFromHost (const juce::String& id, float normalised);

    /** Appends {ParameterID, ModSlotID[, ModAmount]} to a pad tree, without undo. */
    static juce::ValueTree addMapping (juce::ValueTree& padTree, const juce::String& id, int slot,
                                       std::optional<double> amount = {});

    /** Waits until the parameter state's tree holds every parameter's value
        (the state copies them on a timer, through the undo manager). */
    static bool waitForStateToFollowParameters();

    /** The transactions the undo manager holds. */
    static int undoTransactions();

private:
    static inline std::unique_ptr<ProcessorHarness> harness;
};

/** The host's view of one parameter: gestures begun and ended, value changes. */
class HostWatch
{
public:
    explicit HostWatch (juce::RangedAudioParameter& watched);
    ~HostWatch();

    const ControlTestProcessor::GestureCounter& counts() const noexcept { return counter; }

private:
    juce::RangedAudioParameter& parameter;
    ControlTestProcessor::GestureCounter counter;
};

/** Hands the MIDI CC manager to every learn-capable component under root. */
void connectMidiLearn (juce::Component& root, brenvo::MidiCCManager* manager);

/** Tells every themed component under root (root included) the theme. */
void applyTheme (juce::Component& root, int theme);
} // namespace yev::test
