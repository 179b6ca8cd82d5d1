/*
 * Gives each browser list test its own folders, processor, patch manager and alert manager, with
 * helpers to add patches, run menu items and answer alerts. Patches are written as real files, and
 * the library sees them after a rescan.
 */
#include "BrowserListFixture.h"

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "platform/bv_Platform.h"
#include "support/AlertDriver.h"
#include "support/PatchFixtures.h"

namespace yev::test
{
void BrowserListFixture::SetUp()
{
    // Must come first: the user folder and the properties file are both located after it.
    folders = std::make_unique<ScopedTestFolders>();
    processor = std::make_unique<ParameterTestProcessor>();
    userFolder = brenvo::platform::userPatchesFolder();
    userFolder.createDirectory();
    patchManager = std::make_unique<brenvo::ksv::PatchManager> (
        processor->state(), folders->userData().getChildFile ("Brenvo/YEV/Data/props.brenvo"));
    guiState = brenvo::ksv::getOrCreateGuiProperties (*patchManager);
    alertParent.setSize (1200, 800);
    alerts = std::make_shared<brenvo::gui::AlertManager> (&alertParent);
}

void BrowserListFixture::TearDown()
{
    // Reverse order of creation: the patch manager was built on the processor's state, and the
    // folders go last.
    alerts.reset();
    patchManager.reset();
    processor.reset();
    folders.reset();
}

juce::File BrowserListFixture::addPatch (const juce::String& name, const juce::String& collection)
{
    auto file = writeFixturePatch (userFolder, name, collection);
    rescan();
    return file;
}

void BrowserListFixture::rescan()
{
    patchManager->refreshLibrary (nullptr);
}

juce::ValueTree BrowserListFixture::entryOf (const juce::File& file)
{
    return library().findEntry (file.getFullPathName());
}

bool BrowserListFixture::pickMenuItem (juce::PopupMenu& menu, const juce::String& text)
{
    // The iterator also descends into submenus. The first item with this text and an action wins,
    // and its action runs directly without showing the menu.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        if (it.getItem().text == text && it.getItem().action)
        {
            it.getItem().action();
            return true;
        }
    }

    return false;
}

bool BrowserListFixture::pressWithoutTrash (AlertDriver& driver, const juce::String& button)
{
    // Lives until press() has returned, so it covers the click's handling.
    UnusableTrash noTrash (folders->root());
    return driver.press (button);
}

BrowserListFixture::UnusableTrash::UnusableTrash (const juce::File& root)
    : blocker (root.getChildFile ("not-a-folder"))
{
    // A plain file where the data directory should be means no trash folder can be created beneath
    // it.
    blocker.replaceWithText ("x");
    variable = std::make_unique<ScopedEnvironmentVariable> ("XDG_DATA_HOME", blocker.getFullPathName().toRawUTF8());
}

BrowserListFixture::UnusableTrash::~UnusableTrash()
{
    // The variable is restored before the file it points to is deleted.
    variable.reset();
    blocker.deleteFile();
}
} // namespace yev::test
