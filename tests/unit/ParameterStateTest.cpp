/*
 * Checks how a parameter's value and modulation amounts travel through a state tree.
 * createStateTree writes a PARAM element with the plain, denormalised value, and applyStateTree
 * reads one back into a parameter of another processor. The later tests build elements by hand to
 * pin down what loading does when the parameter is locked, when the value is missing, broken or
 * out of range, and when there is no modulation child.
 */
#include <gtest/gtest.h>

#include <limits>

#include "modulation/ModulationIDs.h"
#include "support/ParameterTestProcessor.h"

using yev::test::ParameterTestProcessor;

TEST (ParameterState, ElementRoundTripReproducesValueAndModulation)
{
    ParameterTestProcessor source;
    ParameterTestProcessor::setDenormalised (source.cutoff(), 73.25f);
    ParameterTestProcessor::setDenormalised (source.mode(), 2.0f);
    source.cutoff().setModAmount (2, 0.164f);
    source.cutoff().setModAmount (15, -0.5f);
    source.cutoff().setModBypassed (true);

    const auto cutoffTree = source.cutoff().createStateTree();
    EXPECT_EQ (cutoffTree.getType().toString(), "PARAM");
    EXPECT_EQ (cutoffTree.getProperty ("id").toString(), "Cutoff");
    EXPECT_EQ ((double) cutoffTree.getProperty ("value"), 73.25);
    EXPECT_TRUE (cutoffTree.getChildWithName (ModulationIDs::modulation).isValid());

    const auto modeTree = source.mode().createStateTree();
    EXPECT_EQ ((double) modeTree.getProperty ("value"), 2.0);
    EXPECT_EQ (modeTree.getNumChildren(), 0); // nothing modulated: no element

    ParameterTestProcessor target;
    // The first tree goes through XML text, where properties come back as strings, and the second
    // is applied as it is with a numeric value, so applyStateTree has to read both kinds.
    target.cutoff().applyStateTree (juce::ValueTree::fromXml (cutoffTree.toXmlString()));
    target.mode().applyStateTree (modeTree);

    EXPECT_FLOAT_EQ (target.cutoff().getDenormalisedValue(), 73.25f);
    EXPECT_EQ (target.mode().getCurrentInt(), 2);
    EXPECT_EQ (target.cutoff().getModAmount (2), 0.164f);
    EXPECT_EQ (target.cutoff().getModAmount (15), -0.5f);
    EXPECT_TRUE (target.cutoff().isModBypassed());
}

TEST (ParameterState, LockedParameterKeepsValueAndModulation)
{
    ParameterTestProcessor processor;
    processor.cutoff().setModAmount (4, 0.3f);
    processor.cutoff().setLocked (true);

    juce::ValueTree element ("PARAM");
    element.setProperty ("id", "Cutoff", nullptr).setProperty ("value", 10.0, nullptr);
    // The element has no modulation child, so besides the value of 10 it would clear slot 4 if the
    // lock covered the value alone.
    processor.cutoff().applyStateTree (element);

    EXPECT_FLOAT_EQ (processor.cutoff().getDenormalisedValue(), 50.0f);
    EXPECT_FLOAT_EQ (processor.cutoff().getModAmount (4), 0.3f);
}

TEST (ParameterState, MissingOrBrokenValuesAndMissingModulation)
{
    ParameterTestProcessor processor;
    processor.voices().setModAmount (1, 0.2f);
    processor.voices().setModAmount (13, 0.6f);

    // No value: 0, snapped into 1..16. No MODULATION: the matrix is cleared,
    // the pad slot kept.
    processor.voices().applyStateTree (juce::ValueTree ("PARAM"));
    EXPECT_EQ (processor.voices().getCurrentInt(), 1);
    EXPECT_EQ (processor.voices().getModAmount (1), 0.0f);
    EXPECT_FLOAT_EQ (processor.voices().getModAmount (13), 0.6f);

    // A value that is no finite number is left out; the rest still loads.
    for (auto broken : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e300 })
    {
        // Reset in each round, so that a round can't pass on what the one before it left. 1.0e300
        // is finite as a double but beyond the range of a float.
        ParameterTestProcessor::setDenormalised (processor.level(), 0.25f);
        juce::ValueTree element ("PARAM");
        element.setProperty ("value", broken, nullptr);
        processor.level().applyStateTree (element);
        EXPECT_FLOAT_EQ (processor.level().getDenormalisedValue(), 0.25f) << broken;
    }

    // A value outside the range is clamped into it.
    juce::ValueTree tooHigh ("PARAM");
    tooHigh.setProperty ("value", 1000.0, nullptr);
    processor.cutoff().applyStateTree (tooHigh);
    EXPECT_FLOAT_EQ (processor.cutoff().getDenormalisedValue(), 100.0f);
}
