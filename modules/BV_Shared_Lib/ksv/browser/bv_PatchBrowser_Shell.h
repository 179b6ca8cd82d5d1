/*
 * Builds the patch browser and keeps its panels, bottom bar and stored view flags in step. The
 * constructor points the replaceable writers at the patch manager, adds and wires the panels,
 * shows the panel the stored flags name, and then hands the loaded patch to the views. Clicks
 * reach the browser through callbacks and go on to the save and rename flows or to the menu
 * switches. A favourite or alpha edit goes to the patch file first; the library, form and loaded
 * patch follow once that write has succeeded.
 */
#pragma once

/*  The patch browser's construction, wiring, panel switching, scaling,
    metadata writers and layout. Included by bv_PatchBrowser.h.
*/

namespace brenvo::ksv
{
template <typename PL, typename BB, typename MD, typename DM, typename SM>
PatchBrowser<PL, BB, MD, DM, SM>::PatchBrowser (PatchManager& manager, int)
    : browserProperties (manager.getProps()),
      alertManager (std::make_shared<brenvo::gui::AlertManager> (this)),
      alertHandle (alertManager),
      patchManager (manager),
      metadataLibrary (&manager.getLibrary()),
      directories (&manager.getDirectories()),
      guiProperties (getOrCreateGuiProperties (manager)),
      macroSection (metadataLibrary),
      metadataDisplay (metadataLibrary),
      libraryPanel (*directories, patchManager, guiProperties, alertHandle),
      saveMenu (guiProperties, patchManager, alertManager),
      bottomBar (&patchManager.getAudition()),
      directoryMenu (patchManager, *directories, guiProperties, metadataLibrary,
                     metadataLibrary->getCacheFile().getFullPathName(), alertHandle)
{
    // The save and rename flows write through these three function objects instead of calling the
    // patch manager, so a replacement set later takes effect without touching the flows. Each
    // returns whether the write succeeded, and the flows change the library only on true.
    patchSaver = [this] (const juce::ValueTree& input, const juce::String& folder, bool quick) {
        return patchManager.savePatch (input, folder, quick);
    };
    patchRenamer = [this] (const juce::ValueTree& nameSource, const juce::String& folder, const juce::String& oldPath) {
        return patchManager.renamePatchFile (nameSource, folder, oldPath);
    };
    collectionRewriter = [this] (const juce::ValueTree& entry, const juce::String& folder) {
        return patchManager.updatePatchCollection (entry, folder);
    };

    setOpaque (true);
    addAndMakeVisible (metadataDisplay);
    metadataDisplay.setOpaque (true);
    patchManager.addListener (this);

    addAndMakeVisible (libraryPanel);
    libraryPanel.setSaveMenu (&saveMenu);
    libraryPanel.setDirectoryMenu (&directoryMenu);
    libraryPanel.setMetadataDisplay (&metadataDisplay);
    wireLibraryPanel();

    addAndMakeVisible (bottomBar);
    bottomBar.setOpaque (true);
    bottomBar.setGuiProperties (guiProperties);
    wireBottomBar();

    addAndMakeVisible (saveMenu);
    saveMenu.setOpaque (true);
    wireSaveMenu();

    // Added after the library panel and given the same bounds in resized(), so it covers that
    // panel whenever it is visible. The save menu works the same way.
    addAndMakeVisible (directoryMenu);
    directoryMenu.setOpaque (true);
    directoryMenu.bottomBar = &bottomBar;
    directoryMenu.saveMenu = &saveMenu;
    wireDirectoryMenu();
    // addAndMakeVisible has just made both menus visible, so this has to come after them to hide
    // the ones the stored flags do not ask for.
    restoreShownPanel();

    addAndMakeVisible (macroSection);
    logo.setImagePlacement (juce::RectanglePlacement::centred);
    logo.setImage (getPatchBrowserLogo());
    logo.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (logo);
    // Added last so that its lines lie over the panels. It spans the whole browser, which works
    // because it lets clicks through.
    addAndMakeVisible (border);

    // The views have to be built and wired by now, because this calls straight into five of them.
    showCurrentPatch();
    initialiseLookAndFeel (&lookAndFeel, this);
    saveMenu.resetListsOnLoad = true;
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
PatchBrowser<PL, BB, MD, DM, SM>::~PatchBrowser()
{
    // A sounding audition note gets its note-off before anything goes.
    patchManager.getAudition().setActive (false);
    // The manager is held by reference and can outlive the browser; left registered, it would call
    // a destroyed listener.
    patchManager.removeListener (this);
    // JUCE requires a component to let go of its look and feel before that object is destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::wireLibraryPanel()
{
    // The item arrives with the user's change already made in the list. The writer therefore has
    // to put the old value back when the file cannot be written.
    libraryPanel.onFavouriteChanged = [this] (bool favourite, juce::ValueTree& item) {
        setPatchFavState (favourite, item);
    };
    libraryPanel.onAlphaChanged = [this] (int alpha, juce::ValueTree& item) { setPatchAlphaState (alpha, item); };

    libraryPanel.getCollectionList().onRenameCollection = [this] (juce::String newName, juce::String oldName) {
        renameCollection (newName, oldName);
    };
    // exportCollection takes no name; the collection has to be set on the menu before the call.
    libraryPanel.getCollectionList().onExportCollection = [this] (juce::String name) {
        directoryMenu.importExportMenu.selectedCollection = name;
        directoryMenu.importExportMenu.exportCollection (true);
    };
    // The list passes the new path first, while renamePatch takes the old path first. Both are
    // strings, so the compiler would not notice if the swap were lost.
    libraryPanel.getPatchList().onRenamePatch = [this] (juce::String newPath, juce::String oldPath) {
        renamePatch (oldPath, newPath);
    };
    // A double click loads the row, then does whatever "Close" does, the
    // header's replacement included.
    libraryPanel.getPatchList().onDoubleClick = [this] { bottomBar.closeButton.triggerClick(); };
    libraryPanel.refreshButton.onClick = [this] { libraryPanel.refreshFromPatchFiles(); };
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::wireBottomBar()
{
    bottomBar.prevButton.onClick = [this] { libraryPanel.selectPreviousPatch(); };
    bottomBar.nextButton.onClick = [this] { libraryPanel.selectNextPatch(); };
    bottomBar.randomButton.onClick = [this] { libraryPanel.selectRandomPatch(); };
    // The button's mode is read at the time of the click, so one handler serves both kinds of
    // save. A quick save without an existing patch file turns into a save-as inside doQuickSave.
    bottomBar.saveButton.onClick = [this] {
        if (bottomBar.saveButton.quickSave)
            doQuickSave();
        else
            doSaveAs();
    };
    bottomBar.clearBoxesButton.onClick = [this] { saveMenu.clearTextFields(); };
    // Closing just hides the component. The browser, its form and its stored flags stay as they
    // are for the next time it is shown.
    bottomBar.closeButton.onClick = [this] { setVisible (false); };
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::wireSaveMenu()
{
    saveMenu.refreshButton.onClick = [this] { libraryPanel.refreshFromPatchFiles(); };
    saveMenu.openDirectoryMenuButton.onClick = [this] { onOpenCollectionMenu(); };
    saveMenu.onSaveDirectoryChosen = [this] (juce::String path) { directoryMenu.setSaveLocationLabel (path); };
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::wireDirectoryMenu()
{
    libraryPanel.onOpenCollectionMenu = [this] { onOpenCollectionMenu(); };
    // The import and export menu keeps its own list of collections, which is filled again here
    // when the library's collections change and also each time the directory menu opens.
    libraryPanel.onCollectionsChanged = [this] { directoryMenu.importExportMenu.fillCollectionList(); };
    directoryMenu.closeButton.onClick = [this] { onDirectoryMenuClosed(); };
    directoryMenu.importExportMenu.onImportFinished = [this] (int imported, int invalid, int duplicates, int failed) {
        showImportAlert (imported, invalid, duplicates, failed);
    };
    bottomBar.progChangeButton.onClick = [this] { onToggleProgramChange(); };
}

// Brings the panels and the bottom bar in line with the stored flags. Both flags are true when the
// directory menu was opened from the save menu; the save menu then wins, and the directory menu
// stays hidden.
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::restoreShownPanel()
{
    const auto saveShown = guiFlag (IDs::saveMenuVisible);
    const auto directoriesShown = guiFlag (IDs::addCollectionVisible);

    if (directoriesShown && ! saveShown)
        bottomBar.setAlternateMode();
    else if (saveShown)
        bottomBar.setSaveMode();
    else
        bottomBar.setBrowseMode();

    saveMenu.setVisible (saveShown);
    directoryMenu.setVisible (directoriesShown && ! saveShown);
}

//==============================================================================
template <typename PL, typename BB, typename MD, typename DM, typename SM>
bool PatchBrowser<PL, BB, MD, DM, SM>::guiFlag (const juce::Identifier& key) const
{
    // A flag that was never stored reads as a void var, which converts to false, so a fresh set of
    // properties starts in browse mode.
    return (bool) guiProperties->getProperty (key);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::setGuiFlag (const juce::Identifier& key, bool value)
{
    guiProperties->setProperty (key, value, nullptr);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::showAlert (const juce::String& title, const juce::String& message)
{
    // The callback is empty because nothing follows the close button; callers must have finished
    // or undone their work themselves.
    alertManager->showAlertWithButtons (title, message, {}, { BrowserMessages::close });
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::showWarning (juce::String message)
{
    showAlert (BrowserMessages::warning, message);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::setAlertManager (std::shared_ptr<brenvo::gui::AlertManager> manager)
{
    // Null is refused, so the calls that use alertManager without a check keep a valid object.
    if (manager == nullptr || manager == alertManager)
        return;

    // The parameter is empty after the move, so the lines below have to use the member.
    alertManager = std::move (manager);
    // Every copy of the handle, in every panel and list, follows.
    alertHandle.reset (alertManager);
    // The save menu was given the manager itself and not the shared handle, so resetting the
    // handle does not reach it.
    saveMenu.alertManager = alertManager;
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::parentHierarchyChanged()
{
    // The browser's own manager covers the browser's parent; a manager
    // given by the editor keeps its own parent.
    if (alertManager != nullptr && alertManager->getParentComponent() == this)
        if (auto* parent = getParentComponent())
            alertManager->setParentComponent (parent);
}

//==============================================================================
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::showCurrentPatch()
{
    // The entry is built from the loaded patch and not looked up, so this also works for a patch
    // that is not in the library. Without a patch file the path is simply empty.
    auto entry = MDL_Manager::createLibraryEntry (patchManager.getCurrentPatch(),
                                                  patchManager.getCurrentPatchFile().getFullPathName());
    entry.setProperty (IDs::selected, true, nullptr);

    // The views are called directly, which leaves the library and its other listeners untouched.
    // The list type is spelled out because the pointers have different types and must convert to
    // the common listener base.
    for (auto* listener : std::initializer_list<MDL_Manager::Listener*> {
             &libraryPanel.getPatchList(), &libraryPanel.getCollectionList(), &saveMenu, &macroSection,
             &metadataDisplay })
        listener->entryPropertyChanged (entry);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onOpenCollectionMenu()
{
    directoryMenu.setVisible (true);
    // Remembers the directories as they are on opening; onDirectoryMenuClosed compares against
    // this to decide on a rescan.
    directoryMenu.takeDirectorySnapshot();
    // The save menu's flag is left alone on purpose of the way back: closing the directory menu
    // reads it to choose between save and browse mode.
    setGuiFlag (IDs::addCollectionVisible, true);
    bottomBar.setAlternateMode();
    directoryMenu.importExportMenu.fillCollectionList();
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onDirectoryMenuClosed()
{
    directoryMenu.setVisible (false);
    setGuiFlag (IDs::addCollectionVisible, false);

    if (guiFlag (IDs::saveMenuVisible))
        bottomBar.setSaveMode();
    else
        bottomBar.setBrowseMode();

    // Reading the patch files again is skipped when the directories match the snapshot. The
    // comparison comes after the panel and the bar have been switched back.
    if (directoryMenu.directoriesDifferFromSnapshot())
        libraryPanel.refreshFromPatchFiles();
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onToggleProgramChange()
{
    // The state comes from the panel and not from the stored flag, so the flag written below
    // follows what is on screen.
    const auto shown = libraryPanel.isShowingProgramChangeList();
    libraryPanel.showProgramChangeList (! shown);
    setGuiFlag (IDs::showProgChange, ! shown);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::showSaveMenu()
{
    // The panel, its stored flag and the bar's mode have to change together, since
    // restoreShownPanel rebuilds the view from the flag alone.
    saveMenu.setVisible (true);
    setGuiFlag (IDs::saveMenuVisible, true);
    bottomBar.setSaveMode();
    directoryMenu.setVisible (false);
}

// Returns to plain browse mode from either menu by clearing both flags. If the directory flag
// stayed set, the next restoreShownPanel would open that menu.
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::hideSaveMenu()
{
    saveMenu.setVisible (false);
    setGuiFlag (IDs::saveMenuVisible, false);
    bottomBar.setBrowseMode();
    directoryMenu.setVisible (false);
    setGuiFlag (IDs::addCollectionVisible, false);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
bool PatchBrowser<PL, BB, MD, DM, SM>::isSaveMenuVisible() const
{
    return guiFlag (IDs::saveMenuVisible);
}

//==============================================================================
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::setBrowserTransform (juce::AffineTransform transform)
{
    // Kept because setFontScale has to apply the same transform again. This method does not
    // transform the browser component itself; it passes the value to the program change list and
    // turns it into popup item heights.
    browserTransform = transform;
    libraryPanel.getProgramChangeList().setBrowserTransform (transform);

    for (auto* popup : { &directoryMenu.directoryListBox.popup, &libraryPanel.getCollectionList().popup,
                         &libraryPanel.getPatchList().popup, &libraryPanel.getSearchBar().optionsPopup,
                         &libraryPanel.sortPopup, &saveMenu.authorAutoFill.popup,
                         &bottomBar.auditionComponent.noteButton.popup })
        applyBrowserTransform (*popup, transform);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::setFontScale (float scale)
{
    auto* look = getBrowserLookAndFeel();

    // Without a look there is nowhere to store the scale, so nothing changes.
    if (look == nullptr)
        return;

    // Set before the font is fetched and the lists are refreshed, so that everything below works
    // with the new scale.
    look->fontScale = scale;
    const auto font = look->getTextFont();

    directoryMenu.refreshListsForFontScale();

    // The look object stays the same and just its scale changes, so JUCE sends no lookAndFeelSet
    // of its own; the lists are told by hand.
    for (auto* list : { &saveMenu.collectionList, &saveMenu.categoryList, &saveMenu.typesList, &saveMenu.timbresList })
        list->lookAndFeelSet();

    // In JUCE, setFont affects text inserted later, whereas applyFontToAllText also changes what
    // is already in the editor.
    for (auto* editor : std::initializer_list<juce::TextEditor*> {
             &saveMenu.nameBar, &saveMenu.authorBar, &saveMenu.notesBar, &saveMenu.macroLabelBar1,
             &saveMenu.macroLabelBar2, &saveMenu.macroLabelBar3, &saveMenu.macroLabelBar4,
             &saveMenu.addCollectionTag.editor, &saveMenu.addCategoryTag.editor, &saveMenu.addTypeTag.editor,
             &saveMenu.addTimbreTag.editor, &libraryPanel.getSearchBar() })
        editor->applyFontToAllText (font);

    libraryPanel.updateFonts();
    libraryPanel.getProgramChangeList().refreshList();
    metadataDisplay.lookAndFeelSet();

    // Popup heights include the owner's font scale and would otherwise keep the old one. With an
    // identity transform, going from scale 1.0 to 1.5 takes an item from 50 to 75.
    setBrowserTransform (browserTransform);

    macroSection.repaintKnobs();

    repaint();
}

//==============================================================================
template <typename PL, typename BB, typename MD, typename DM, typename SM>
bool PatchBrowser<PL, BB, MD, DM, SM>::loadInitPatch()
{
    const auto path = patchManager.getInitPatchPath();
    const auto file = path.isEmpty() ? juce::File() : juce::File (path);

    // The file is checked before the form and the filters are reset, so a missing Init patch
    // leaves both as they were and ends in the alert.
    if (path.isNotEmpty() && file.existsAsFile())
    {
        saveMenu.clearTextFields();

        for (auto* list : { &saveMenu.collectionList, &saveMenu.categoryList, &saveMenu.typesList, &saveMenu.timbresList })
            list->selectRow (0);

        saveMenu.formState.removeProperty (IDs::alpha, nullptr);
        saveMenu.formState.setProperty (IDs::favourite, "0", nullptr);

        for (auto* list : { &libraryPanel.getCollectionList(), &libraryPanel.getCategoryList(),
                            &libraryPanel.getTypesList(), &libraryPanel.getTimbresList() })
            list->selectRow (0);

        // An Init patch that the library knows is selected there by its path, and the direct load
        // below is skipped.
        if (metadataLibrary->findEntry (file.getFullPathName()).isValid())
        {
            metadataLibrary->setSelected (file.getFullPathName(), true);
            return true;
        }

        // The Init patch lies outside the scanned folders: load it directly.
        patchManager.loadPatch (file.getFullPathName());

        // Success is judged by which file is now loaded. If it is not this one, control falls
        // through to the alert and false, with the form and filters already reset.
        if (patchManager.getCurrentPatchFile() == file)
            return true;
    }

    showAlert (BrowserMessages::warning, PatchBrowserTexts::initPatchMissing);
    return false;
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::setPatchFavState (bool favourite, juce::ValueTree entry)
{
    modifyPatchMetadata (entry, [favourite] (juce::ValueTree& tree) {
        tree.setProperty (IDs::favourite, favourite, nullptr);
    });
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::setPatchAlphaState (int alpha, juce::ValueTree entry)
{
    // A negative alpha means no value: -1 removes the property, while 0 is stored as a real value.
    modifyPatchMetadata (entry, [alpha] (juce::ValueTree& tree) {
        if (alpha >= 0)
            tree.setProperty (IDs::alpha, alpha, nullptr);
        else
            tree.removeProperty (IDs::alpha, nullptr);
    });
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::changePatchListItem (const juce::String& path,
                                                            const std::function<void (juce::ValueTree&)>& edit)
{
    // This must stay a reference. JUCE keeps listeners per ValueTree object, so removing the panel
    // from a copy would leave it listening to the original.
    auto& items = libraryPanel.getPatchList().listTree;
    auto item = items.getChildWithProperty (IDs::path, path);

    // The item may be missing, for example for an empty path; there is then nothing to edit.
    if (! item.isValid())
        return;

    // The library panel hands every edit of an item to the writers; this
    // one comes from them, so the panel does not hear it.
    items.removeListener (&libraryPanel);
    // ValueTree listeners are called synchronously, so the whole edit has to run between removing
    // and adding the panel. If the panel heard it, the edit would come back to the writers as a
    // new change.
    edit (item);
    items.addListener (&libraryPanel);
}

// Undoes a list edit that did not reach the file. The library entry still holds the old values
// because modifyPatchMetadata changes it after a successful write. If the user switches favourite
// from false to true and the write fails, the item goes back to false.
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::restorePatchListItem (const juce::String& path)
{
    const auto entry = metadataLibrary->findEntry (path);

    changePatchListItem (path, [&entry] (juce::ValueTree& item) {
        for (const auto& key : { IDs::favourite, IDs::alpha })
        {
            // A property the entry lacks is removed from the item too, so "not set" does not turn
            // into a stored empty value. A path without a library entry clears both properties.
            if (entry.isValid() && entry.hasProperty (key))
                item.setProperty (key, entry[key], nullptr);
            else
                item.removeProperty (key, nullptr);
        }
    });
}

// Carries one change from the file to the copies in memory, and then to the cache. The same
// function runs on several trees, so a change must give the same result each time: it should set
// or remove a value, not toggle or count.
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::modifyPatchMetadata (juce::ValueTree entry, MetadataChange change)
{
    const auto path = entry[IDs::path].toString();

    // juce::File expects an absolute path, so anything else is turned away before a File is made
    // from it.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
    {
        restorePatchListItem (path);
        return;
    }

    const auto result = PatchMetadataWriter::write (juce::File (path), change, patchWriter);

    // Nothing outside the list has changed yet, so restoring the item is a complete undo. A
    // missing file gets no alert, while the other two failures are reported.
    if (result != PatchMetadataWriter::Result::written)
    {
        restorePatchListItem (path);

        if (result == PatchMetadataWriter::Result::unreadable)
            showAlert (BrowserMessages::error, PatchBrowserTexts::patchUnreadable);
        else if (result == PatchMetadataWriter::Result::notWritten)
            showAlert (BrowserMessages::error, PatchBrowserTexts::patchNotWritten);

        return;
    }

    // findEntry returns a handle to the library's own node, so the change reaches the library
    // through this local variable.
    if (auto libraryEntry = metadataLibrary->findEntry (path); libraryEntry.isValid())
        change (libraryEntry);

    // The library panel's filtered views share the library's entries: they
    // changed with it.
    change (saveMenu.formState);
    // If the edit started in the list, the item already holds the value; otherwise this brings it
    // up to date.
    changePatchListItem (path, change);

    // The loaded patch has its own metadata in memory. Without this step it would keep the old
    // value although its file has the new one.
    if (juce::File (path) == patchManager.getCurrentPatchFile())
        patchManager.editCurrentMetadata (change);

    // Saved last, so the cache holds the changed entry; the failure paths above return before
    // reaching it.
    metadataLibrary->saveCache();
}

//==============================================================================
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::paint (juce::Graphics& g)
{
    g.setColour (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    // The browser is declared opaque, so JUCE paints nothing behind it and this fill has to cover
    // the full area. The rectangle runs one pixel past each edge.
    g.fillRect (getLocalBounds().expanded (1));
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Rounds down, so the last panel in a row or column takes the remainder instead of a share of
    // its own, and no gap is left.
    const auto fraction = [] (int size, double share) { return (int) (share * (double) size); };

    // At a width of 1001, c is 150 and d is 350, which leaves 501 for the metadata display. The
    // first 150 pixels stay free for the logo.
    const auto c = juce::jmin (w, fraction (w, 0.15));
    const auto d = juce::jmin (w - c, fraction (w, 0.35));
    const auto e = juce::jmin (h, fraction (h, 0.2));
    macroSection.setBounds (c, 0, d, e);
    metadataDisplay.setBounds (c + d, 0, w - c - d, e);

    // At a height of 603, e is 120 and f is 422, so the bottom bar gets the remaining 61.
    const auto f = juce::jmin (h - e, fraction (h, 0.7));
    libraryPanel.setBounds (0, e, w, f);
    bottomBar.setBounds (0, e + f, w, h - e - f);
    // Both menus share the library panel's area, so switching panels needs no new layout, just a
    // change of visibility.
    saveMenu.setBounds (libraryPanel.getBounds());
    directoryMenu.setBounds (libraryPanel.getBounds());

    const auto t = juce::jmin (w, fraction (w, 0.025));
    // The logo ends at 12.5 percent of the width, inside the 15 percent left of the macro section.
    logo.setBounds (t, 0, juce::jmin (w - t, fraction (w, 0.1)), juce::jmin (h, fraction (h, 0.1)));
    // The border draws at 0.2 and 0.9 of the height, where the library panel begins and ends.
    // Changing the 0.2 or 0.7 share above means changing those lines too.
    border.setBounds (0, 0, w, h);
}
} // namespace brenvo::ksv
