/*
 * Keeps a list of row components in line with a value tree by comparing the two afresh rather than
 * by patching single changes. The listener callbacks lead to followTree, which asks wantedIDs what
 * should be there, deletes rows that are no longer wanted, has findOrCreateRow append the missing
 * ones, then sorts and lays them out. Rows are matched by component name, which is the parameter
 * ID. A row that is still wanted keeps its object, and with it the state of its controls.
 */
#include "editor/modulation/YEV_PadMappingMatrix.h"

#include <algorithm>

#include "editor/ThemeColours.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"

YEV_PadMappingMatrix::YEV_PadMappingMatrix (plugin::Parameters& parameterSet, const juce::ValueTree& mappingTree,
                                            int slotId)
    : parameters (parameterSet), tree (mappingTree), slot (slotId)
{
    setName ("YEV_PadMappingMatrix " + juce::String (slot));
    // The listener is tied to this ValueTree object, not to the data it shares, which is why the
    // matrix holds its own handle as a member and unregisters from the same one. The call below
    // builds rows for children that were there before.
    tree.addListener (this);
    followTree();
}

YEV_PadMappingMatrix::~YEV_PadMappingMatrix()
{
    tree.removeListener (this);
}

// A new row goes to the end, whatever its child's place in the tree; followTree sorts afterwards.
// A row made for a parameter without a matching child lasts until the next followTree, which
// removes it as unwanted.
YEV_PadMappingMatrixRow* YEV_PadMappingMatrix::findOrCreateRow (const juce::String& parameterID)
{
    for (auto& row : rows)
        if (row->getName() == parameterID)
            return row.get();

    if (parameters.getParameter (parameterID) == nullptr)
        return nullptr;

    rows.push_back (std::make_unique<YEV_PadMappingMatrixRow> (parameters, parameterID, tree, slot));
    auto* row = rows.back().get();
    // A row made after a theme change would otherwise keep its default white.
    row->setSlotColour (getPadSlotColour (slot, theme));
    addAndMakeVisible (*row);
    sizeToRows();
    return row;
}

YEV_PadMappingMatrixRow* YEV_PadMappingMatrix::getRow (int index) const
{
    return juce::isPositiveAndBelow (index, (int) rows.size()) ? rows[(size_t) index].get() : nullptr;
}

juce::StringArray YEV_PadMappingMatrix::getRowIDs() const
{
    juce::StringArray ids;

    for (const auto& row : rows)
        ids.add (row->getName());

    return ids;
}

juce::StringArray YEV_PadMappingMatrix::wantedIDs() const
{
    juce::StringArray ids;

    for (const auto& child : tree)
    {
        if (! child.hasType (StateIDs::padMapping) || (int) child[StateIDs::padModSlotID] != slot)
            continue;

        const auto id = child[StateIDs::padParameterID].toString();

        // The first mention decides the place. For slot 13 and children A/13, B/14, C/13, A/13 the
        // result is A, C.
        if (parameters.getParameter (id) != nullptr)
            ids.addIfNotAlreadyThere (id);
    }

    return ids;
}

void YEV_PadMappingMatrix::followTree()
{
    const auto wanted = wantedIDs();

    for (auto it = rows.begin(); it != rows.end();)
    {
        if (wanted.contains ((*it)->getName()))
        {
            ++it;
            continue;
        }

        removeChildComponent (it->get());
        // Erasing deletes the row, possibly while its own remove button is still handling the
        // click that led here.
        it = rows.erase (it);
    }

    for (const auto& id : wanted)
        findOrCreateRow (id);

    // Needed because new rows were appended. If rows A and C exist and an undo puts B back between
    // them, the list is A, C, B before the sort and A, B, C after it. By now each row's name is in
    // the wanted list, so indexOf gives a real position.
    std::stable_sort (rows.begin(), rows.end(),
                      [&wanted] (const auto& a, const auto& b)
                      { return wanted.indexOf (a->getName()) < wanted.indexOf (b->getName()); });

    sizeToRows();
}

void YEV_PadMappingMatrix::sizeToRows()
{
    setSize (getWidth(), rowPitch * (int) rows.size());
    // setSize calls resized() just when the size changes. A new order, or one row replaced by
    // another, leaves the height as it was, so the rows must be placed explicitly.
    resized();
    repaint();
}

void YEV_PadMappingMatrix::resized()
{
    // Row 2, for example, starts at 36 * 2 + 4 = 76 and ends at 104, within a matrix of 108 units
    // for three rows.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, rowPitch * (int) i + rowInset, getWidth(), rowHeight);
}

void YEV_PadMappingMatrix::themeChanged (int newTheme)
{
    theme = newTheme;

    for (auto& row : rows)
        row->setSlotColour (getPadSlotColour (slot, theme));
}

void YEV_PadMappingMatrix::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    // A tree's listeners also hear of changes deeper inside its children; comparing the parent
    // lets through changes to the list itself.
    if (parent == tree)
        followTree();
}

void YEV_PadMappingMatrix::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent == tree)
        followTree();
}

void YEV_PadMappingMatrix::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (parent == tree)
        followTree();
}

void YEV_PadMappingMatrix::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // A new target or slot of an element moves or removes rows; an amount is
    // the rows' own business (they follow the parameters' mappings).
    if (changed.getParent() == tree && (property == StateIDs::padParameterID || property == StateIDs::padModSlotID))
        followTree();
}

void YEV_PadMappingMatrix::valueTreeRedirected (juce::ValueTree&)
{
    followTree();
}
