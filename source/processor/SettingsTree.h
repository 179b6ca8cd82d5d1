#pragma once

#include <vector>

#include <juce_data_structures/juce_data_structures.h>

/** What the two settings holders share: one tree whose defaults are set in
    code, written without undo, and loaded by copying only the properties the
    live tree already has. Message thread only. */
class SettingsTree
{
public:
    explicit SettingsTree (const juce::Identifier& type) : tree (type) {}
    virtual ~SettingsTree() = default;

    void addListener (juce::ValueTree::Listener* listener) { tree.addListener (listener); }
    void removeListener (juce::ValueTree::Listener* listener) { tree.removeListener (listener); }

    /** Writes the value; listeners hear of it only when it changed. */
    void setProperty (const juce::Identifier& key, const juce::var& value) { tree.setProperty (key, value, nullptr); }

    juce::var getProperty (const juce::Identifier& key) const { return tree.getProperty (key); }

    /** Sends a property-change message for every property, in order. */
    void resendAllProperties();

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }

protected:
    /** Copies the stored tree's properties that the live tree already has. A
        stored value for a numeric setting is read as a number of the live
        value's kind, inside the setting's range when it has one; one that is
        no finite number keeps the live value. */
    void copyKnownProperties (const juce::ValueTree& stored);

    /** The range a numeric setting's stored value is clamped into. */
    void setNumberRange (const juce::Identifier& key, double low, double high);

    juce::ValueTree tree;

private:
    struct NumberRange
    {
        juce::Identifier key;
        double low, high;
    };

    std::vector<NumberRange> ranges;
};
