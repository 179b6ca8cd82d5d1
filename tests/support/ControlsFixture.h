#pragma once

#include <functional>
#include <optional>
#include <memory>

#include <gtest/gtest.h>

#include "ControlTestProcessor.h"
#include "ProcessorFixture.h"
#include "WindowHost.h"

/*  A product processor shared by a suite of control tests, and what those
    tests ask of it: the parameter state, the pad assignment trees, the undo
    manager, the host's view of a parameter's gestures. Every test starts
    with default parameters, no pad assignments, learning off and an empty
    undo history. Message thread only. */
namespace yev::test
{
/** Hands the MIDI CC manager to every learn-capable component under root. */
void connectMidiLearn (juce::Component& root, brenvo::MidiCCManager* manager);

/** Tells every themed component under root (root included) the theme. */
void applyTheme (juce::Component& root, int theme);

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

/** A suite whose tests show a page of controls in a window (built from the
    parameter state, the parameter set and the instance settings), in the
    dark theme and wired to MIDI learn. Without the private display there is
    no page: such tests begin with YEV_REQUIRE_TEST_DISPLAY(). */
template <typename Page>
class ControlsOnScreen : public ControlsSuite
{
protected:
    void SetUp() override
    {
        ControlsSuite::SetUp();

        if (! hasTestDisplay())
            return;

        page = std::make_unique<Page> (state(), parameters(), processor().getInstanceSettings().getTree());
        applyTheme (*page, 0);
        connectMidiLearn (*page, &processor().getMidiCCManager());
        host = std::make_unique<WindowHost> (*page);
        ASSERT_TRUE (host->isReady());
    }

    void TearDown() override
    {
        host.reset();
        page.reset();
        processor().getMidiCCManager().setLearning (false);
    }

    std::unique_ptr<Page> page;
    std::unique_ptr<WindowHost> host;
};

/** A pad tree's children as "ParameterID/ModSlotID", in tree order. */
juce::StringArray mappingsOf (const juce::ValueTree& padTree);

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

} // namespace yev::test
