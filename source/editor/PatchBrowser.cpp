/*
 * Puts the product's look, frame and layout on the shared browser shell. The constructor hands the
 * look to the panels and the destructor takes it back. paint and resized both work from an inset
 * of twice frameWidth, so a change to one inset needs the same change in the other.
 */
#include "editor/PatchBrowser.h"

// Matches the extern template in the header, which stops other users of it from instantiating the
// class themselves.
template class brenvo::ksv::PatchBrowser<brenvo::ksv::PatchLibrary, brenvo::ksv::BottomBar,
                                         brenvo::ksv::MetadataDisplay, brenvo::ksv::DirectoryMenu,
                                         brenvo::ksv::SaveMenu>;

namespace plugin::components
{
PatchBrowser::PatchBrowser (brenvo::ksv::PatchManager& manager, int unused) : PatchBrowserBase (manager, unused)
{
    productLookAndFeel.applyColours();
    initialiseLookAndFeel (&productLookAndFeel, this);
}

PatchBrowser::~PatchBrowser()
{
    // The panels go back to the shell's own look before ours is destroyed,
    // so none of them points at a deleted look while the shell goes.
    initialiseLookAndFeel (&lookAndFeel, this);
    // productLookAndFeel is destroyed before the base class, so this component must let go of it
    // here.
    setLookAndFeel (nullptr);
}

void PatchBrowser::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto frame = (float) frameWidth;

    const juce::Rectangle<int> inside (2 * frameWidth, 2 * frameWidth, juce::jmax (getWidth() - 4 * frameWidth, 0),
                                       juce::jmax (getHeight() - 4 * frameWidth, 0));
    const auto background = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

    {
        // An opaque background covers everything inside the frame: the
        // frame's layers are drawn around it only (the browser is painted
        // again with every patch loaded).
        const juce::Graphics::ScopedSaveState state (g);

        // A translucent background needs the black layer beneath it, so then nothing is excluded.
        if (background.isOpaque())
            g.excludeClipRegion (inside);

        g.fillAll (juce::Colours::black.withAlpha (0.4f));

        g.setColour (productLookAndFeel.getAccentColour());
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (frame, frame, juce::jmax (w - 2.0f * frame, 0.0f), juce::jmax (h - 2.0f * frame, 0.0f),
                                3.0f);
    }

    // Runs after the saved state is restored; with the exclusion still active this fill would be
    // clipped away.
    g.setColour (background);
    g.fillRect (inside);
}

void PatchBrowser::resized()
{
    const auto inset = 2 * frameWidth;
    const auto a = juce::jmax (getWidth() - 2 * inset, 0);
    const auto b = juce::jmax (getHeight() - 2 * inset, 0);
    const auto top = juce::jmin (b, 250);
    const auto rest = b - top;
    // At height 1000, b is 980, top 250 and rest 730: the library gets 610 rows from 260, the bar
    // 120 from 870. When b is 250 or less, both get no height.
    const auto barHeight = juce::jmin (rest, 120);

    libraryPanel.setBounds (inset, top + inset, a, rest - barHeight);
    bottomBar.setBounds (inset, top + inset + rest - barHeight, a, barHeight);

    const auto left = juce::jmin (a, 320);
    logo.setBounds (70, 70, juce::jmax (left - 120, 0), juce::jmax (top - 120, 0));

    // At width 1500, a is 1480 and left 320: the macros take 330 to 1130, the metadata 1150 to
    // 1470.
    const auto macroWidth = juce::jmin (a - left, 800);
    macroSection.setBounds (left + 10, 30, juce::jmax (macroWidth, 0), juce::jmax (top - 40, 0));
    metadataDisplay.setBounds (left + macroWidth + 30, 30, juce::jmax (a - left - macroWidth - 40, 0),
                               juce::jmax (top - 40, 0));

    saveMenu.setBounds (libraryPanel.getBounds());
    directoryMenu.setBounds (libraryPanel.getBounds());
    border.setBounds ({});
}
} // namespace plugin::components
