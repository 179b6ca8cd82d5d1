#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <BinaryData.h>

#include "gui/bv_DrawableButton.h"
#include "gui/bv_HeaderComponent_LookAndFeel.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"

/*  The strip along the top of the editor: the logo, the patch browser's
    Browse button, the favourite heart and the patch display on a raised
    plate with previous and next arrows, then Save and, at the right end,
    Settings.

    The header opens and closes the patch browser by writing the instance
    setting "isBrowserVisible"; the browser's visibility and the Browse and
    Save states follow only the tree's notification, so a restored host
    state, undo or a second editor show up alike. Browse and Save move
    between three states: closed, open on the list, open on the save form.
    Ctrl+click on Save quick-saves and does nothing else.

    The heart follows "favourite" of the current patch's metadata; a click
    hands the new flag and the patch's library entry (found by its path) to
    the browser, which writes it. Tree listeners belong to one ValueTree
    handle, so the header keeps its own handle of the current-patch tree,
    taken again when the patch manager starts a new one.

    A template over the display and the browser types, so the framework
    needs neither; the product header adds its own controls into the space
    left between Save and Settings (rightArea). Message thread only.
*/
namespace brenvo::gui
{
/** What the header draws, outside the template. */
struct PluginHeaderPainting
{
    static constexpr juce::uint32 backgroundColour = 0xFF333335;
    static constexpr juce::uint32 gradientTopColour = 0xFF454546;
    static constexpr juce::uint32 gradientMiddleColour = 0xFF333334;
    static constexpr juce::uint32 gradientBottomColour = 0xFF1F201F;
    static constexpr juce::uint32 plateColour = 0xFF4F4E4E;
    static constexpr juce::uint32 iconColour = 0xFFE8E2D8;

    /** The strip's ground and gradient, and the plate under the display. */
    static void paint (juce::Graphics& g, int width, int height, juce::Rectangle<float> plate);

    /** The plate from the heart to the next button, 15 px beyond each, as
        high as the display. */
    static juce::Rectangle<float> plateArea (juce::Rectangle<int> heart, juce::Rectangle<int> next,
                                             juce::Rectangle<int> display);

    /** The maker's grey logo. */
    static juce::Image loadLogo();
};

template <typename Display, typename Browser>
class PluginHeaderComponent : public juce::Component,
                              public juce::ValueTree::Listener,
                              public brenvo::ksv::PatchManager::Listener
{
public:
    static inline const juce::Identifier isBrowserVisibleID { "isBrowserVisible" };
    static inline const juce::Identifier ksvFontSizeID { "ksvFontSize" };
    static inline const juce::Identifier isExtendedID { "isExtended" };

    explicit PluginHeaderComponent (juce::AudioProcessorValueTreeState& state)
        : parameterState (state),
          settingsButton (BinaryData::settings_svg, (size_t) BinaryData::settings_svgSize, pressedColour(),
                          iconColour(), iconColour()),
          browseButton (BinaryData::browse_svg, (size_t) BinaryData::browse_svgSize, pressedColour(), iconColour(),
                        iconColour()),
          saveButton (BinaryData::save_svg, (size_t) BinaryData::save_svgSize, pressedColour(), iconColour(),
                      iconColour()),
          favouriteButton (BinaryData::heartfilled_svg, (size_t) BinaryData::heartfilled_svgSize, iconColour(),
                           BinaryData::heartoutline_svg, (size_t) BinaryData::heartoutline_svgSize, iconColour()),
          patchWindow (std::make_unique<Display> (state)),
          previousButton (BinaryData::upfilled_svg, (size_t) BinaryData::upfilled_svgSize, pressedColour(),
                          iconColour(), iconColour()),
          nextButton (BinaryData::downfilled_svg, (size_t) BinaryData::downfilled_svgSize, pressedColour(),
                      iconColour(), iconColour())
    {
        setLookAndFeel (&headerLookAndFeel);

        logo.setImage (PluginHeaderPainting::loadLogo(),
                       juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
        settingsButton.setTooltip ("Settings");

        addAndMakeVisible (logo);
        addAndMakeVisible (settingsButton);
        addAndMakeVisible (*patchWindow);

        // Clicks on the display reach mouseUp.
        addMouseListener (this, true);
    }

    ~PluginHeaderComponent() override
    {
        setLookAndFeel (nullptr);

        if (patchManager != nullptr)
            patchManager->removeListener (this);

        currentPatchTree.removeListener (this);

        if (instanceSettingsTree != nullptr)
            instanceSettingsTree->removeListener (this);

        if (userSettingsTree != nullptr)
            userSettingsTree->removeListener (this);
    }

    //==============================================================================
    virtual void setInstanceSettingsTree (juce::ValueTree& tree)
    {
        if (instanceSettingsTree != nullptr)
            instanceSettingsTree->removeListener (this);

        instanceSettingsTree = &tree;
        tree.addListener (this);
    }

    virtual void setUserSettingsTree (juce::ValueTree& tree)
    {
        if (userSettingsTree != nullptr)
            userSettingsTree->removeListener (this);

        userSettingsTree = &tree;
        tree.addListener (this);
    }

    void setPatchManager (brenvo::ksv::PatchManager* manager)
    {
        if (patchManager != nullptr)
            patchManager->removeListener (this);

        patchManager = manager;

        if (patchManager != nullptr)
            patchManager->addListener (this); // a ListenerList adds nobody twice

        followCurrentPatch();
        favouriteButton.onClick = [this] { toggleFavourite(); };
        patchChanged (patchManager);
    }

    void setPatchBrowser (Browser* newBrowser)
    {
        browser = newBrowser;

        if (browser == nullptr)
            return;

        browser->setVisible (instanceSettingsTree != nullptr
                             && (bool) instanceSettingsTree->getProperty (isBrowserVisibleID));

        browseButton.onClick = [this] { browse(); };
        browseButton.setTooltip ("Browse");
        addAndMakeVisible (browseButton);

        saveButton.onClick = [this] { save(); };
        saveButton.setTooltip ("Save");
        addAndMakeVisible (saveButton);

        addAndMakeVisible (favouriteButton);
        favouriteButton.setTooltip ("Favourite Patch");
        favouriteButton.setClickingTogglesState (true);
        favouriteButton.updateImages();

        previousButton.setName ("PrevPatch");
        previousButton.setTooltip ("Previous Patch");
        previousButton.onClick = [this] {
            if (browser != nullptr)
                browser->getPatchLibrary().selectPreviousPatch();
        };
        addAndMakeVisible (previousButton);

        nextButton.setName ("NextPatch");
        nextButton.setTooltip ("Next Patch");
        nextButton.onClick = [this] {
            if (browser != nullptr)
                browser->getPatchLibrary().selectNextPatch();
        };
        addAndMakeVisible (nextButton);

        browser->getBottomBar().initPatchButton.onClick = [this] {
            if (browser != nullptr && browser->loadInitPatch())
                setBrowserVisible (false);
        };
        browser->getBottomBar().closeButton.onClick = [this] { setBrowserVisible (false); };

        if (userSettingsTree != nullptr)
            browser->setFontScale (fontScaleFor (userSettingsTree->getProperty (ksvFontSizeID)));

        resized();
        repaint();
    }

    /** The heart was clicked (its state is already the new one): the
        browser writes the flag into the current patch's file and entry. */
    void toggleFavourite()
    {
        if (browser == nullptr)
            return;

        const bool favourite = favouriteButton.getToggleState();
        juce::ValueTree entry;

        if (patchManager != nullptr)
            if (const auto file = patchManager->getCurrentPatchFile(); file != juce::File())
                entry = patchManager->getLibrary().findEntry (file.getFullPathName());

        browser->setPatchFavState (favourite, entry);

        // A flag that could not be written (no file, or the write failed)
        // shows as the current patch still has it.
        const auto metadata = currentPatchTree.getChildWithName (brenvo::ksv::IDs::metadata);
        favouriteButton.setToggleState ((bool) metadata.getProperty (brenvo::ksv::IDs::favourite),
                                        juce::dontSendNotification);
    }

    /** The Browse button: from the save form back to the list, else opens
        or closes the browser on its list. */
    void browse()
    {
        if (browser == nullptr)
            return;

        if (browser->isVisible() && browser->isSaveMenuVisible())
        {
            browser->hideSaveMenu();
            refreshButtonStates();
            return;
        }

        browser->hideSaveMenu();
        setBrowserVisible (! browser->isVisible());
    }

    /** The Save button: with Ctrl held only a quick save; else opens the
        browser on its save form, switches an open browser to it, or closes
        the browser when the form already shows. */
    void save()
    {
        if (browser == nullptr)
            return;

        if (juce::ModifierKeys::currentModifiers.isCommandDown())
        {
            browser->doQuickSave();
            return;
        }

        if (! browser->isVisible() || browser->isSaveMenuVisible())
        {
            browser->showSaveMenu();
            setBrowserVisible (! browser->isVisible());
            return;
        }

        browser->showSaveMenu();
        refreshButtonStates();
    }

    //==============================================================================
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        if (tree.hasType (brenvo::ksv::IDs::metadata) && property == brenvo::ksv::IDs::favourite)
        {
            favouriteButton.setToggleState ((bool) tree.getProperty (property), juce::dontSendNotification);
            return;
        }

        if (property == isBrowserVisibleID)
        {
            const bool visible = tree.getProperty (property);

            if (browser != nullptr)
            {
                browser->setVisible (visible);
                browseButton.setToggleState (visible && ! browser->isSaveMenuVisible(),
                                              juce::dontSendNotification);
                saveButton.setToggleState (visible && browser->isSaveMenuVisible(), juce::dontSendNotification);
            }
        }
        else if (property == ksvFontSizeID)
        {
            if (browser != nullptr)
                browser->setFontScale (fontScaleFor (tree.getProperty (property)));
        }
    }

    void patchChanged (brenvo::ksv::PatchManager*) override
    {
        followCurrentPatch();

        const auto metadata = currentPatchTree.getChildWithName (brenvo::ksv::IDs::metadata);
        favouriteButton.setToggleState ((bool) metadata.getProperty (brenvo::ksv::IDs::favourite),
                                         juce::dontSendNotification);
    }

    //==============================================================================
    void mouseUp (const juce::MouseEvent& event) override
    {
        // A click on the header's own ground arrives twice (as the
        // component and as its own listener): the first one counts.
        if (event.eventTime == lastHandledRelease)
            return;

        const auto e = event.getEventRelativeTo (this);
        const auto display = patchWindow->getBounds();

        if (browser != nullptr && display.contains (e.getPosition()) && display.contains (e.getMouseDownPosition())
            && ! patchWindow->isTimerRunning())
        {
            lastHandledRelease = event.eventTime;
            browse();
        }
    }

    void paint (juce::Graphics& g) override
    {
        PluginHeaderPainting::paint (
            g, getWidth(), getHeight(),
            PluginHeaderPainting::plateArea (favouriteButton.getBounds(), nextButton.getBounds(),
                                             patchWindow->getBounds()));
    }

    void resized() override
    {
        const int w = getWidth();
        const int h = getHeight();

        const auto displayArea = juce::Rectangle<int> (juce::roundToInt (0.25 * w), juce::roundToInt (0.6 * h))
                                     .withCentre (getLocalBounds().getCentre());
        patchWindow->setBounds (displayArea);

        const int c = juce::roundToInt (0.15 * h);
        const int s = juce::roundToInt (0.8 * h);
        const int stripHeight = juce::jmax (0, h - 2 * c);

        leftArea = { 2 * margin, c, juce::jmax (0, displayArea.getX() - 2 * margin), stripHeight };
        rightArea = { displayArea.getRight(), c, juce::jmax (0, w - margin - displayArea.getRight()), stripHeight };

        logo.setBounds (
            leftArea.removeFromLeft (juce::jmin (leftArea.getWidth(), juce::roundToInt (1.2 * baseWidth))).reduced (0, 5));
        favouriteButton.setBounds (
            leftArea.removeFromRight (juce::jmin (leftArea.getWidth(), s)).reduced (margin, 0));
        leftArea.removeFromRight (10);
        browseButton.setBounds (leftArea.removeFromRight (juce::jmin (leftArea.getWidth(), s)).reduced (margin, 7));

        const int arrowWidth = juce::roundToInt (0.2 * baseWidth);
        previousButton.setBounds (rightArea.removeFromLeft (juce::jmin (rightArea.getWidth(), arrowWidth)));
        rightArea.removeFromLeft (10);
        nextButton.setBounds (rightArea.removeFromLeft (arrowWidth));
        rightArea.removeFromLeft (margin + 10);
        saveButton.setBounds (rightArea.removeFromLeft (juce::jmin (rightArea.getWidth(), s)).reduced (margin, 0));
        settingsButton.setBounds (
            rightArea.removeFromRight (juce::jmin (rightArea.getWidth(), s)).reduced (margin, 0));
    }

    //==============================================================================
    static juce::Colour iconColour() { return juce::Colour (PluginHeaderPainting::iconColour); }
    static juce::Colour pressedColour() { return juce::Colours::white; }

    static float fontScaleFor (const juce::var& fontSize) { return (float) (int) fontSize * 0.1f + 1.0f; }

    DrawableButton& getSettingsButton() noexcept { return settingsButton; }
    DrawableButton& getBrowseButton() noexcept { return browseButton; }
    DrawableButton& getSaveButton() noexcept { return saveButton; }
    DrawableButton& getFavouriteButton() noexcept { return favouriteButton; }
    DrawableButton& getPreviousButton() noexcept { return previousButton; }
    DrawableButton& getNextButton() noexcept { return nextButton; }
    juce::ImageComponent& getLogo() noexcept { return logo; }
    Display& getPatchWindow() noexcept { return *patchWindow; }
    Browser* getPatchBrowser() const noexcept { return browser; }

protected:
    /** Writes "isBrowserVisible" (no undo). When the tree already holds the
        value its notification is replayed, so the browser always ends up as
        the tree says. */
    void setBrowserVisible (bool visible)
    {
        if (instanceSettingsTree == nullptr)
            return;

        if ((bool) instanceSettingsTree->getProperty (isBrowserVisibleID) == visible
            && instanceSettingsTree->hasProperty (isBrowserVisibleID))
            valueTreePropertyChanged (*instanceSettingsTree, isBrowserVisibleID);
        else
            instanceSettingsTree->setProperty (isBrowserVisibleID, visible, nullptr);
    }

    void refreshButtonStates()
    {
        if (instanceSettingsTree != nullptr)
            valueTreePropertyChanged (*instanceSettingsTree, isBrowserVisibleID);
    }

    juce::AudioProcessorValueTreeState& parameterState;
    juce::ValueTree* instanceSettingsTree = nullptr;
    juce::ValueTree* userSettingsTree = nullptr;
    HeaderComponent_LookAndFeel headerLookAndFeel;
    DrawableButton settingsButton;
    juce::ImageComponent logo;
    DrawableButton browseButton;
    DrawableButton saveButton;
    DrawableButton favouriteButton;
    std::unique_ptr<Display> patchWindow;
    brenvo::ksv::PatchManager* patchManager = nullptr;
    DrawableButton previousButton;
    DrawableButton nextButton;
    juce::Rectangle<int> leftArea, rightArea;
    int baseWidth = 150;
    int margin = 12;
    Browser* browser = nullptr;

private:
    /** Our own handle of the manager's current-patch tree, which the
        manager creates with the first patch. */
    void followCurrentPatch()
    {
        const auto current = patchManager != nullptr ? patchManager->getCurrentPatch() : juce::ValueTree();

        if (current == currentPatchTree)
            return;

        currentPatchTree.removeListener (this);
        currentPatchTree = current;
        currentPatchTree.addListener (this);
    }

    juce::ValueTree currentPatchTree;
    juce::Time lastHandledRelease;

    JUCE_DECLARE_NON_COPYABLE (PluginHeaderComponent)
};
} // namespace brenvo::gui
