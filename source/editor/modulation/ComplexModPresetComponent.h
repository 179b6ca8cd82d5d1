#pragma once

#include "editor/modulation/SectionPresetPicker.h"
#include "modulation/LineGenerator.h"

/*  ComplexModPresetComponent: the preset picker of an LFO section. Its files
    are the line generator's own shape files in "LFO Shape Presets"; a file
    that is no valid shape is left out of the menu. Loading copies the shape
    into the LFO's line (no undo); the combo box shows the line's name
    whenever the line changes. Saving appends ".xml" when the chosen file has
    another extension or none (the name is not cleaned) and lets the line
    write itself; the line takes the new name only when the file is in place.
    Message thread only.
*/
class ComplexModPresetComponent : public SectionPresetPicker,
                                  public LineGenerator::Listener
{
public:
    ComplexModPresetComponent (LineGenerator& line, brenvo::ksv::PatchManager& patchManager);
    ~ComplexModPresetComponent() override;

    void loadPreset (const juce::ValueTree& preset) override;

    // LineGenerator::Listener
    void lineChanged() override;
    void polarityChanged (bool) override {}

protected:
    juce::Identifier getNameKey() const override;
    bool accepts (const juce::ValueTree& preset) const override;
    juce::File getTargetFor (const juce::File& chosen) const override;
    bool writePreset (const juce::File& target) override;

private:
    void showLineName();

    LineGenerator& line;
};
