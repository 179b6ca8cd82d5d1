#include "editor/modulation/ModMatrixComponent.h"

#include "editor/ThemeColours.h"
#include "parameters/Parameters.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"

ModMatrixComponent::ModMatrixComponent (juce::UndoManager* manager, plugin::Parameters& params,
                                        juce::ValueTree& instance, juce::ValueTree& user, PluginProcessor& processor,
                                        YEV_ThemeManager& theme)
    : undoManager (manager),
      themeManager (theme),
      instanceSettings (instance),
      userSettings (user),
      parameters (params),
      patchManager (processor.getPatchManager())
{
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    rebuildRows();

    userSettings.addListener (this);
    patchManager.addListener (this);

    setMpeMode ((bool) userSettings.getProperty (StateIDs::mpe, false));
    themeChanged (themeManager.getTheme());
}

ModMatrixComponent::~ModMatrixComponent()
{
    userSettings.removeListener (this);
    patchManager.removeListener (this);
    rows.clear();
}

ModMatrixRow* ModMatrixComponent::findRow (const juce::String& parameterID) const
{
    for (auto* row : rows)
        if (row->getName() == parameterID)
            return row;

    return nullptr;
}

int ModMatrixComponent::indexOfName (const juce::String& name) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i]->getName() == name)
            return i;

    return -1;
}

void ModMatrixComponent::rebuildRows()
{
    removeUnmodulatedRows();

    for (auto* parameter : parameters.getParameterList())
        if (parameter->hasMatrixModulation())
            findOrCreateRow (parameter->getParameterID(), false);

    if (rows.isEmpty())
        findOrCreateRow (defaultParameterID, false);

    if (auto* last = rows.getLast())
        selectRow (last->getName());

    layoutRows();
}

void ModMatrixComponent::removeUnmodulatedRows()
{
    if (rows.size() < 2)
        return;

    for (int i = rows.size(); --i >= 0;)
    {
        if (i >= rows.size())
            continue;

        auto* row = rows[i];

        if (auto* parameter = row->getParameter(); parameter != nullptr && parameter->hasMatrixModulation())
            continue;

        row->removeRow(); // refused for the last row standing
    }

    // The row that was refused removal follows its mappings again.
    for (auto* row : rows)
        if (! row->areSlidersAttached())
            row->attachSliders();
}

ModMatrixRow* ModMatrixComponent::findOrCreateRow (const juce::String& parameterID, bool selected)
{
    if (auto* existing = findRow (parameterID))
        return existing;

    auto row = makeRow (parameterID, selected);

    if (row == nullptr)
        return nullptr;

    auto* added = rows.add (std::move (row));
    layoutRows();
    return added;
}

std::unique_ptr<ModMatrixRow> ModMatrixComponent::makeRow (const juce::String& parameterID, bool selected)
{
    if (parameters.getParameter (parameterID) == nullptr)
        return nullptr;

    auto row = std::make_unique<ModMatrixRow> (undoManager, themeManager, parameters, parameterID, selected);
    row->addListener (this);
    row->addMouseListener (this, true);
    row->setMpeMode (mpeMode);
    row->applyTheme (themeManager.getTheme());
    content.addAndMakeVisible (*row);
    return row;
}

void ModMatrixComponent::showRows (const juce::StringArray& parameterIDs)
{
    std::vector<std::unique_ptr<ModMatrixRow>> placed ((size_t) parameterIDs.size());
    std::vector<std::unique_ptr<ModMatrixRow>> spare;

    // A row already showing one of the parameters keeps showing it.
    while (! rows.isEmpty())
    {
        std::unique_ptr<ModMatrixRow> row (rows.removeAndReturn (0));
        const auto index = parameterIDs.indexOf (row->getName());

        if (index >= 0 && placed[(size_t) index] == nullptr)
            placed[(size_t) index] = std::move (row);
        else
            spare.push_back (std::move (row));
    }

    // The others take the places left, in order; rows are made only when
    // none is spare, and those still spare go.
    for (int i = 0; i < parameterIDs.size(); ++i)
    {
        auto& row = placed[(size_t) i];

        if (row == nullptr && ! spare.empty() && spare.back()->setParameter (parameterIDs[i]))
        {
            row = std::move (spare.back());
            spare.pop_back();
        }

        if (row == nullptr)
            row = makeRow (parameterIDs[i], false);

        if (row != nullptr)
            rows.add (std::move (row));
    }

    spare.clear();
    layoutRows();
}

void ModMatrixComponent::showCurrentPatch()
{
    // A matrix built afresh: the modulated parameters in layout order (or
    // the default row), the view on the last of them; then the stored
    // selection, chosen as the modulation page chooses it when the editor
    // opens (an ID that names nothing leaves the last row selected).
    juce::StringArray built;

    for (auto* parameter : parameters.getParameterList())
        if (parameter->hasMatrixModulation())
            built.add (parameter->getParameterID());

    const bool anyModulated = ! built.isEmpty();

    if (! anyModulated)
        built.add (defaultParameterID);

    const auto stored = instanceSettings.getProperty (StateIDs::selectedParamId).toString();
    const bool storedExists = parameters.getParameter (stored) != nullptr;
    auto shown = built;

    // Its row is appended after modulated rows and replaces the default one.
    if (storedExists && ! shown.contains (stored))
    {
        if (! anyModulated)
            shown.clear();

        shown.add (stored);
    }

    showRows (shown);

    if (rows.isEmpty())
        return;

    const auto builtHeight = ModMatrixRow::rowHeight * built.size() + bottomMargin;
    const auto lastTop = ModMatrixRow::rowHeight * (built.size() - 1);
    viewport.setViewPosition (0, juce::jlimit (0, juce::jmax (0, builtHeight - viewport.getViewHeight()), lastTop));
    selectRow (storedExists ? stored : rows.getLast()->getName());
}

void ModMatrixComponent::selectRow (const juce::String& parameterID)
{
    // An ID from a host state or an old session may name nothing.
    if (parameters.getParameter (parameterID) == nullptr)
        return;

    if (auto* previous = selectedRow.getComponent())
        previous->setSelected (false);

    auto* chosen = findRow (parameterID);

    if (chosen == nullptr)
    {
        auto* last = rows.getLast();

        if (last == nullptr || (last->getParameter() != nullptr && last->getParameter()->hasMatrixModulation()))
            chosen = findOrCreateRow (parameterID, true);
        else if (last->setParameter (parameterID))
            chosen = last;
    }

    if (chosen == nullptr)
        return;

    selectedRow = chosen;
    chosen->setSelected (true);

    // setSelected tells the listeners, who may change the rows: look again.
    if (auto* shown = selectedRow.getComponent())
    {
        // Rows are as wide as the matrix, wider than the view beside the
        // scroll bar: only the vertical extent counts.
        const auto rowArea = shown->getBounds();
        const auto view = viewport.getViewArea();

        if (rowArea.getY() < view.getY() || rowArea.getBottom() > view.getBottom())
            viewport.setViewPosition (rowArea.getPosition());
    }
}

void ModMatrixComponent::rowSelectionChanged (ModMatrixRow* row, bool isSelected)
{
    if (isSelected)
        listeners.call ([row] (Listener& l) { l.rowSelected (row); });
}

void ModMatrixComponent::rowRemoved (ModMatrixRow* row)
{
    if (rows.size() <= 1)
        return;

    auto index = indexOfName (row->getName());

    if (index >= 0)
        rows.remove (index);
    else
        index = rows.size() - 1;

    layoutRows();

    if (selectedRow == nullptr && ! rows.isEmpty())
        selectRow (rows[juce::jlimit (0, rows.size() - 1, index)]->getName());
}

void ModMatrixComponent::mouseDown (const juce::MouseEvent& e)
{
    // Only a click on a row itself (its background or its label) selects.
    // The selection that follows may delete that very row while this event
    // is delivered, so nothing is touched after the write.
    if (auto* row = dynamic_cast<ModMatrixRow*> (e.originalComponent))
        instanceSettings.setProperty (StateIDs::selectedParamId, row->getName(), nullptr);
}

void ModMatrixComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == userSettings && property == StateIDs::mpe)
        setMpeMode ((bool) tree.getProperty (property, false));
}

void ModMatrixComponent::patchChanged (brenvo::ksv::PatchManager*)
{
    showCurrentPatch();

    for (auto* row : rows)
        row->refreshBypass();
}

void ModMatrixComponent::setMpeMode (bool mpe)
{
    mpeMode = mpe;

    for (auto* row : rows)
        row->setMpeMode (mpe);

    layoutRows();
}

void ModMatrixComponent::themeChanged (int theme)
{
    accentColour = ThemeColours::orangeAccent[theme];
    textColour = ThemeColours::text[theme];

    for (auto* row : rows)
        row->applyTheme (theme);

    repaint();
}

void ModMatrixComponent::resized()
{
    viewport.setBounds (getLocalBounds());
    layoutRows();
}

void ModMatrixComponent::layoutRows()
{
    const auto width = getWidth();
    content.setSize (juce::jmax (0, width - viewport.getScrollBarThickness()),
                     ModMatrixRow::rowHeight * rows.size() + bottomMargin);

    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, i * ModMatrixRow::rowHeight, width, ModMatrixRow::rowHeight);
}
