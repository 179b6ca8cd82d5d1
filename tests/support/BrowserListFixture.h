#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "editor/YEV_KSV_LookAndFeel.h"
#include "gui/bv_AlertManager.h"
#include "ksv/bv_PatchManager.h"
#include "support/ParameterTestProcessor.h"
#include "support/TestFolders.h"

/*  The browser's lists over a real patch manager: temporary folders with
    user patches in a few collections, a library scanned from them, the
    browser's view-state tree, its look and an alert manager over a parent
    component (answered with AlertDriver). One per test. */
namespace yev::test
{
class AlertDriver;

class BrowserListFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Writes a user patch in the collection and rescans the library. */
    juce::File addPatch (const juce::String& name, const juce::String& collection);
    void rescan();

    /** The library entry of a file (invalid without one). */
    juce::ValueTree entryOf (const juce::File& file);

    /** Runs the action of the popup item with this text, as a pick does. */
    static bool pickMenuItem (juce::PopupMenu& menu, const juce::String& text);

    /** Makes the trash unusable for the object's lifetime. */
    struct UnusableTrash;

    /** Presses the open alert's button while the trash cannot be used. */
    bool pressWithoutTrash (AlertDriver& driver, const juce::String& button);

    brenvo::ksv::PatchManager& manager() { return *patchManager; }
    brenvo::ksv::MDL_Manager& library() { return patchManager->getLibrary(); }

    std::unique_ptr<ScopedTestFolders> folders;
    std::unique_ptr<ParameterTestProcessor> processor;
    std::unique_ptr<brenvo::ksv::PatchManager> patchManager;
    std::shared_ptr<juce::ValueTree> guiState;
    plugin::components::YEV_KSV_LookAndFeel lnf;
    juce::Component alertParent;
    std::shared_ptr<brenvo::gui::AlertManager> alerts;
    juce::File userFolder;
};

struct BrowserListFixture::UnusableTrash
{
    explicit UnusableTrash (const juce::File& root);
    ~UnusableTrash();

private:
    juce::File blocker;
    std::unique_ptr<ScopedEnvironmentVariable> variable;
};
} // namespace yev::test
