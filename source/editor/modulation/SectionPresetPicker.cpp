/*
 * Turns a folder of preset files into a combo box menu, loads the chosen or stepped-to preset, and
 * carries a save from the dialogue to the written file. rebuildMenu fills the menu and presetList
 * in the same order, so stepPreset can find an item's tree from its ID alone. Applying and writing
 * settings is left to the derived class through loadPreset and writePreset. A save runs through
 * savePreset, prepareSave, the chooser, onSaveFileChosen and writeAndShow, and ends in a fresh
 * rebuildMenu. Until rebuildMenu has run, the menu is empty and the arrows do nothing.
 */
#include "editor/modulation/SectionPresetPicker.h"

#include <algorithm>

#include "editor/ThemeColours.h"
#include "editor/modulation/SectionPresetFile.h"
#include "platform/bv_Platform.h"
#include "utilities/bv_SafeXml.h"

namespace
{
const juce::String warningTitle { "WARNING" };
const juce::String errorTitle { "ERROR" };

// Every failure comes back as an invalid tree, so callers need only test isValid and can't tell a
// missing file from a damaged one.
juce::ValueTree parsePresetFile (const juce::File& file)
{
    // Preset files are outside input: the safe reader refuses damaged text,
    // deep nesting and oversized files.
    const auto xml = brenvo::parseXmlFileSafely (file);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// Takes the array by value and sorts that copy. Full paths or bare names are compared, depending
// on byFullPath.
juce::Array<juce::File> sortedIgnoringCase (juce::Array<juce::File> files, bool byFullPath)
{
    std::sort (files.begin(), files.end(),
               [byFullPath] (const juce::File& a, const juce::File& b)
               {
                   return byFullPath ? a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0
                                     : a.getFileName().compareIgnoreCase (b.getFileName()) < 0;
               });
    return files;
}
} // namespace

//==============================================================================
SectionPresetPicker::PresetComboBox::PresetComboBox() = default;

SectionPresetPicker::PresetComboBox::~PresetComboBox()
{
    // The desktop keeps a plain pointer to opener, which dies with this box, so it has to be
    // unregistered first.
    stopListening();
}

void SectionPresetPicker::PresetComboBox::showPopup()
{
    // The popup can be asked for again while the listener is still registered; the flag keeps it
    // to one registration.
    if (! listening)
    {
        juce::Desktop::getInstance().addGlobalMouseListener (&opener);
        listening = true;
    }

    juce::ComboBox::showPopup();
}

// Can be called in any state: mouseUp calls it once the menu has closed, the destructor calls it
// regardless.
void SectionPresetPicker::PresetComboBox::stopListening()
{
    if (listening)
        juce::Desktop::getInstance().removeGlobalMouseListener (&opener);

    listening = false;
}

void SectionPresetPicker::PresetComboBox::SubMenuOpener::mouseUp (const juce::MouseEvent& e)
{
    // Closing the menu doesn't unregister the listener; the first release seen afterwards does.
    if (! box.isPopupActive())
    {
        box.stopListening();
        return;
    }

    // The menu's item under the release, found among the children of the
    // menu window the event came to (the items take no clicks themselves).
    auto* window = e.eventComponent != nullptr ? e.eventComponent->getTopLevelComponent() : nullptr;

    if (window == nullptr)
        return;

    // Screen coordinates, because the event may come from any component in the window while the
    // items are compared by their screen bounds.
    const auto position = e.getScreenPosition();

    for (auto* child : window->getChildren())
    {
        auto* handler = child->getAccessibilityHandler();

        if (handler == nullptr || handler->getRole() != juce::AccessibilityRole::menuItem
            || ! child->getScreenBounds().contains (position))
            continue;

        // Only an item with a closed sub-menu is acted on here. Ordinary items and sub-menus
        // already open are left to the menu's own handling.
        if (const auto state = handler->getCurrentState(); state.isExpandable() && ! state.isExpanded())
            handler->getActions().invoke (juce::AccessibilityActionType::showMenu);

        return;
    }
}

//==============================================================================
SectionPresetPicker::SectionPresetPicker (Texts pickerTexts, brenvo::ksv::PatchManager& manager,
                                          std::unique_ptr<PresetMenuLF> menuLook, bool effectSection)
    : texts (std::move (pickerTexts)),
      patchManager (manager),
      effectColours (effectSection),
      previousButton (texts.previousButton, texts.previousIcon),
      nextButton (texts.nextButton, texts.nextIcon),
      saveButton (texts.saveButton, texts.saveIcon),
      menuLookAndFeel (std::move (menuLook))
{
    patchManager.removeListener (this);
    patchManager.addListener (this);

    comboBox.setJustificationType (juce::Justification::centred);
    // An editor opened on a playing patch says what the box is for until a
    // preset or the next patch is loaded.
    comboBox.setText (texts.defaultText, juce::dontSendNotification);

    // The box lies on the picker's own rounded fill and under its buttons:
    // no box, outline or arrow of its own, in either theme.
    for (const auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                           juce::ComboBox::arrowColourId, juce::ComboBox::focusedOutlineColourId })
        comboBox.setColour (id, juce::Colours::transparentBlack);
    addAndMakeVisible (comboBox);

    // The names are component names; the tips say what the buttons do.
    previousButton.setTooltipText ("Previous Preset");
    nextButton.setTooltipText ("Next Preset");
    saveButton.setTooltipText (texts.dialogueTitle);

    for (auto* button : { &previousButton, &nextButton, &saveButton })
    {
        // These are plain action buttons: a click must not leave them in an "on" state.
        button->setClickingTogglesState (false);
        addAndMakeVisible (*button);
    }

    previousButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (1); };
    saveButton.onClick = [this] { savePreset(); };

    // Set on the picker, not on the box: child components without a look of their own inherit it
    // from their parent.
    setLookAndFeel (menuLookAndFeel.get());
}

SectionPresetPicker::~SectionPresetPicker()
{
    // Both links are cut while the members still exist: the manager must not call a half-destroyed
    // picker, and a look-and-feel must not be deleted while a component still uses it.
    patchManager.removeListener (this);
    setLookAndFeel (nullptr);
}

juce::File SectionPresetPicker::getPresetFolder() const
{
    return brenvo::platform::sharedProductFolder().getChildFile (texts.folderName);
}

juce::File SectionPresetPicker::getSaveFolder() const
{
    return getPresetFolder().getChildFile ("User");
}

juce::Identifier SectionPresetPicker::getNameKey() const
{
    return SectionPresetIDs::presetName;
}

bool SectionPresetPicker::accepts (const juce::ValueTree&) const
{
    return true;
}

// A tree without the key gives an empty string, not an error.
juce::String SectionPresetPicker::getStoredName (const juce::ValueTree& preset) const
{
    return preset[getNameKey()].toString();
}

//==============================================================================
void SectionPresetPicker::rebuildMenu (const juce::File& currentFile)
{
    const auto folder = getPresetFolder();

    if (folder == juce::File() || ! folder.isDirectory())
        return;

    // Menu and presetList are emptied together, since stepPreset relies on both describing the
    // same items.
    auto* rootMenu = comboBox.getRootMenu();
    rootMenu->clear();
    presetList.removeAllChildren (nullptr);

    // Linux lists a folder in no particular order; sorted by name, the menu
    // and its item IDs are the same on every machine.
    const auto subfolders = sortedIgnoringCase (folder.findChildFiles (juce::File::findDirectories, false, "*"), false);
    // Item IDs start at 1 because a combo box uses 0 for "nothing selected".
    int itemId = 1;

    for (const auto& subfolder : subfolders)
    {
        juce::PopupMenu subMenu;

        for (const auto& file : sortedIgnoringCase (subfolder.findChildFiles (juce::File::findFiles, false, "*.xml"), true))
        {
            const auto preset = parsePresetFile (file);

            // Skipped before an ID is taken, so the IDs stay without gaps. If the second of three
            // files is refused, the third gets ID 2 and becomes child 1 of presetList.
            if (! preset.isValid() || ! accepts (preset))
                continue;

            const auto ticked = currentFile != juce::File()
                                && file.getFullPathName().equalsIgnoreCase (currentFile.getFullPathName());
            subMenu.addItem (createMenuItem (itemId++, preset, ticked));
        }

        // A subfolder without a single usable preset gets no entry, so the menu never opens onto
        // an empty sub-menu.
        if (subMenu.containsAnyActiveItems())
            rootMenu->addSubMenu (subfolder.getFileName(), subMenu);
    }

    // The menu was changed behind the combo box's back: let it look again.
    comboBox.setSelectedId (0, juce::dontSendNotification);

    auto text = texts.defaultText;

    if (currentFile != juce::File() && currentFile.existsAsFile())
    {
        const auto current = parsePresetFile (currentFile);

        if (current.isValid())
            text = getStoredName (current);
    }

    // setText also selects the first item whose text equals the given one, so after a save the
    // arrows can go on from the saved preset. Without a match the selection stays 0.
    comboBox.setText (text, juce::sendNotificationAsync);
}

// Must be called in ID order: the tree is appended at the end of presetList, and only then is it
// child itemId - 1. The menu action holds a reference to that same tree, not a second copy.
juce::PopupMenu::Item SectionPresetPicker::createMenuItem (int itemId, const juce::ValueTree& preset, bool isTicked)
{
    presetList.appendChild (preset, nullptr);

    juce::PopupMenu::Item item (getStoredName (preset));
    item.itemID = itemId;
    item.isEnabled = true;
    item.isTicked = isTicked;
    item.action = [safeThis = juce::Component::SafePointer<SectionPresetPicker> (this), preset]
    {
        if (safeThis != nullptr)
            safeThis->loadPreset (preset);
    };
    return item;
}

//==============================================================================
void SectionPresetPicker::stepPreset (int direction)
{
    const auto n = comboBox.getNumItems();

    // Sub-menu headings aren't counted in n, so it should equal the number of stored trees. If the
    // two differ, an ID no longer points to its tree and nothing is loaded.
    if (n <= 0 || presetList.getNumChildren() != n)
        return;

    const auto current = comboBox.getSelectedId();

    // From no selection "previous" is the last item; otherwise both arrows
    // move one item and wrap around.
    const auto index = current == 0 && direction < 0 ? n - 1 : ((direction + n + current - 1) % n + n) % n;

    loadPreset (presetList.getChild (index));
    // Selected after loading, so this has the last word over any text the box was given during
    // loadPreset. No notification, as the preset is already applied.
    comboBox.setSelectedId (index + 1, juce::dontSendNotification);
}

//==============================================================================
SectionPresetPicker::SaveLaunch SectionPresetPicker::prepareSave()
{
    const auto folder = getSaveFolder();
    const auto ready = folder.isDirectory() || folder.createDirectory().wasOk();
    auto file = folder.getChildFile (texts.defaultFileName + ".xml");

    // Each try starts again from the default name: if "X.xml" and "X(2).xml" exist, the result is
    // "X(3).xml". A folder of that name counts as taken too.
    for (int number = 2; file.exists(); ++number)
        file = folder.getChildFile (texts.defaultFileName + "(" + juce::String (number) + ").xml");

    return { texts.dialogueTitle, file, ready };
}

void SectionPresetPicker::savePreset()
{
    const auto launch = prepareSave();

    if (! launch.folderReady)
    {
        prompt().tell (errorTitle, "Could not create the preset folder:\n" + getSaveFolder().getFullPathName(), "Close");
        return;
    }

    // Held in a member because the dialogue runs asynchronously and the chooser must outlive this
    // call.
    fileChooser = std::make_unique<juce::FileChooser> (launch.title, launch.initialFile, "*.xml", true);

    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;

    fileChooser->launchAsync (chooserFlags,
                              [safeThis = juce::Component::SafePointer<SectionPresetPicker> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (safeThis != nullptr)
                                      safeThis->onSaveFileChosen (chooser.getResult());
                              });
}

juce::File SectionPresetPicker::getTargetFor (const juce::File& chosen) const
{
    // Everything from the last dot on is the extension, even a leading dot.
    const auto name = cleanPresetFileName (chosen.getFileName().upToLastOccurrenceOf (".", false, false)).trim();

    if (name.isEmpty())
        return {};

    return brenvo::platform::childNamed (chosen.getParentDirectory(), name + ".xml");
}

void SectionPresetPicker::onSaveFileChosen (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = getTargetFor (chosen);

    if (target == juce::File())
    {
        prompt().tell (warningTitle, "Please enter a name for the preset.", "Close");
        return;
    }

    // The dialogue asked about the file it was given, not about this one.
    if (target != chosen && target.exists())
    {
        prompt().ask (warningTitle,
                      "A preset named '" + target.getFileNameWithoutExtension()
                          + "' already exists in this folder.\nDo you want to replace it?",
                      { "Yes", "No" },
                      [this, target] (const juce::String& answer)
                      {
                          if (answer == "Yes")
                              writeAndShow (target);
                      });
        return;
    }

    writeAndShow (target);
}

void SectionPresetPicker::writeAndShow (const juce::File& target)
{
    if (! writePreset (target))
    {
        prompt().tell (errorTitle, "Could not save the preset file:\n" + target.getFullPathName(), "Close");
        return;
    }

    // Everything is listed again because a new file can land in the middle of the sort order and
    // shift the IDs of all items after it.
    rebuildMenu (target);
}

// Passing null brings back the default, which prompt() creates at the next message.
void SectionPresetPicker::setPrompt (std::unique_ptr<PresetPrompt> newPrompt)
{
    presetPrompt = std::move (newPrompt);
}

PresetPrompt& SectionPresetPicker::prompt()
{
    if (presetPrompt == nullptr)
        presetPrompt = PresetPrompt::forEditorOf (*this);

    return *presetPrompt;
}

// Characters are dropped, not replaced, so "Lead/Pad" and "LeadPad" end up as the same name.
juce::String SectionPresetPicker::cleanPresetFileName (const juce::String& name)
{
    return name.removeCharacters ("\\/:*?\"<>|&");
}

//==============================================================================
void SectionPresetPicker::patchChanged (brenvo::ksv::PatchManager*)
{
    // Menu and presetList stay as they are. Unless an item bears the default text, the selection
    // becomes 0, so next loads the first preset and previous the last.
    comboBox.setText (texts.defaultText, juce::sendNotificationAsync);
}

void SectionPresetPicker::themeChanged (int theme)
{
    const auto known = theme == 0 || theme == 1;
    // The theme is checked before it is used as an index, so an unknown number never reaches the
    // pair.
    const auto pick = [known, theme] (const ThemeColours::Pair& pair)
    { return known ? pair[theme] : juce::Colour (0x00000000); };

    const auto text = pick (effectColours ? ThemeColours::textAlt : ThemeColours::text);
    const auto background = pick (effectColours ? ThemeColours::fixedDark : ThemeColours::presetMenuBackground);
    const auto separator = pick (effectColours ? ThemeColours::text : ThemeColours::textAlt);

    menuLookAndFeel->setColours (text, background, separator);
    // The cast selects the 8-bit overload of withAlpha: 0x33 is 51 of 255, a fifth. A float
    // argument would be read as a fraction of 1.
    fillColour = known ? text.withAlpha ((juce::uint8) 0x33) : juce::Colour (0x00000000);
}

void SectionPresetPicker::paint (juce::Graphics& g)
{
    g.setColour (fillColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
}

void SectionPresetPicker::resized()
{
    const auto w = getWidth();
    // A margin of 4 on each side; below a width of 9 nothing is left and every child gets zero
    // width.
    auto area = getLocalBounds().withTrimmedLeft (juce::jmin (4, w)).withWidth (w >= 9 ? w - 8 : 0);

    // The arrows are drawn 16 wide where the design has them, but each takes
    // clicks over at least a square of the plate's height, so a click on an
    // arrow end of the plate never misses. The combo box gets what lies
    // between them: a click anywhere on the drawn name opens the menu and
    // never steps.
    const auto hitWidth = juce::jmax (arrowWidth, getHeight());
    const auto previous = area.removeFromLeft (juce::jmin (hitWidth, area.getWidth()));
    saveButton.setBounds (area.removeFromRight (juce::jmin (32, area.getWidth())).reduced (2));
    area.removeFromRight (juce::jmin (4, area.getWidth()));
    const auto next = area.removeFromRight (juce::jmin (hitWidth, area.getWidth()));

    previousButton.setBounds (previous);
    // Icon areas are in the button's own coordinates, hence the zero origin. In a 24 wide button
    // this icon covers 0 to 16, and the next arrow's covers 8 to 24, so both sit at the outer
    // ends.
    previousButton.setIconArea (previous.withZeroOrigin().withWidth (juce::jmin (arrowWidth, previous.getWidth())).toFloat());
    nextButton.setBounds (next);
    nextButton.setIconArea (next.withZeroOrigin()
                                .withTrimmedLeft (juce::jmax (0, next.getWidth() - arrowWidth))
                                .toFloat());
    comboBox.setBounds (area);
}
