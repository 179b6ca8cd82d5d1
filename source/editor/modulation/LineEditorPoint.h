#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LineEditor;
class LineGenerator;

/*  LineEditorPoint: the draggable ring of one breakpoint of a line editor.

    It shows one "Point" child of the line's tree and writes into it; it never
    decides where it is: every change of its point (from a drag, an undo-free
    patch load, a shape load) re-places it from the tree. The editor makes and
    deletes points only in answer to the tree's child notifications. Message
    thread only.
*/
class LineEditorPoint : public juce::Component,
                        private juce::ValueTree::Listener
{
public:
    static constexpr int size = 28;
    static constexpr int ringDiameter = 16;

    LineEditorPoint (LineEditor& owner, juce::Colour colour);
    ~LineEditorPoint() override;

    /** Shows pointTree (a child of the generator's tree) from now on. */
    void attach (const juce::ValueTree& pointTree, LineGenerator& generator);

    const juce::ValueTree& getPointTree() const noexcept { return pointTree; }

    /** The point's properties as floats; 0 when absent. These hide the
        component's own getX and getY: use getBounds for its position. */
    float getX() const;
    float getY() const;
    float getPower() const;

    /** Moves the point (0..1 both ways) and renders the line once. */
    void setPosition (float x, float y);

    void setX (float x);
    void setY (float y);
    void setPower (float power);

    /** Centres the component on the point, in the editor's pixels. */
    void updatePosition();

    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }

    void paint (juce::Graphics&) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    LineEditor& editor;
    LineGenerator* generator = nullptr;
    juce::ValueTree generatorTree;
    juce::ValueTree pointTree;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineEditorPoint)
};
