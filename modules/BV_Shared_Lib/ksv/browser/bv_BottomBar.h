#pragma once

#include <memory>

#include "ksv/bv_AuditionProcessor.h"
#include "ksv/browser/bv_AltButton.h"
#include "ksv/browser/bv_DraggableButton.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "utilities/bv_ValueTreeListener.h"

/*  brenvo::ksv::BottomBar: the strip along the browser's lower edge with
    its command buttons, the version label and the audition control.

    The bar only owns and places its buttons; what a click does is the
    handler the browser (or the editor header) installs. It has three button
    sets: browse, save (the save form is shown) and alternate (the directory
    menu is open); "Close" is always shown. "Prog Change" is never shown in
    the VST3 build, where a user cannot assign program-change slots; the
    build is read from JUCE's plug-in wrapper type (programChangeAvailable).

    The audition control switches audition mode through the browser's view
    state ("auditionModeActive"): the toggle writes the property and the
    audition player and toggle follow the property, whoever writes it. Its
    note selector sets the note the player sounds on each patch load.

    Message thread only.
*/
namespace brenvo::ksv
{
class BottomBar : public GUI_Base,
                  public juce::Component
{
public:
    class AuditionComponent : public GUI_Base,
                              public juce::Component
    {
    public:
        explicit AuditionComponent (AuditionProcessor* player);

        /** "C4" for 60, "C-1" for 0, "G9" for 127; empty outside 0..127. */
        static juce::String getNoteName (int noteNumber);

        void lookAndFeelSet() override;
        void paint (juce::Graphics&) override;
        void resized() override;

        AuditionProcessor* auditionProcessor = nullptr;
        juce::ToggleButton auditionToggle;
        DraggableButton noteButton;

    private:
        void buildNoteMenu();

        JUCE_DECLARE_NON_COPYABLE (AuditionComponent)
    };

    explicit BottomBar (AuditionProcessor* player);
    ~BottomBar() override;

    virtual void setBrowseMode();
    virtual void setSaveMode();
    virtual void setAlternateMode();

    /** Keeps the view-state tree, follows its "auditionModeActive" and
        applies the stored value at once. */
    void setGuiProperties (std::shared_ptr<juce::ValueTree> viewState);

    /** False in the VST3 build: "Prog Change" is then never shown. Reads
        JUCE's plug-in wrapper type, which tests may set. */
    static bool isProgramChangeAvailable();

    void paint (juce::Graphics&) override;
    void resized() override;

    AuditionComponent auditionComponent;
    brenvo::ValueTreeListener guiPropertiesListener;
    std::shared_ptr<juce::ValueTree> guiProperties;
    juce::TextButton prevButton { "Prev" };
    juce::TextButton nextButton { "Next" };
    juce::TextButton initPatchButton { "Init Patch" };
    juce::TextButton closeButton { "Close" };
    juce::TextButton randomButton { "Random" };
    juce::TextButton progChangeButton { "Prog Change" };
    AltButton saveButton;
    juce::TextButton clearBoxesButton { "Clear Boxes" };
    juce::Label versionLabel;

private:
    const bool programChangeAvailable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomBar)
};
} // namespace brenvo::ksv
