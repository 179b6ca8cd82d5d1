#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PatchBrowser.h"
#include "editor/PluginFrame.h"
#include "gui/bv_AlertManager.h"
#include "processor/PluginProcessor.h"

namespace yev::test
{
/** The editor's shell without the instrument page, wired as the editor's
    panel wires it: an area standing for the page (it counts the clicks that
    reach it), the frame over it, the patch browser at 90 % of the area
    between the strips, the alert manager shared by frame, footer and
    browser, and the settings trees re-sent as the editor does once its
    panels are built. In real pixels, unscaled. Message thread only. */
struct EditorShell : juce::Component
{
    struct PageArea : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++clicks; }
        int clicks = 0;
    };

    explicit EditorShell (PluginProcessor& processor, int width = 1600, int height = 600)
        : alerts (std::make_shared<brenvo::gui::AlertManager> (this)),
          browser (processor.getPatchManager(), 4),
          frame (processor, alerts)
    {
        addAndMakeVisible (page);
        addAndMakeVisible (frame);
        addAndMakeVisible (browser);
        browser.setAlertManager (alerts);

        frame.getHeader().setPatchBrowser (&browser);
        frame.getFooter().setMidiCCManager (&processor.getMidiCCManager(), alerts.get());

        setSize (width, height);

        processor.getUserSettings().resendAllProperties();
        processor.getInstanceSettings().resendAllProperties();
    }

    void resized() override
    {
        frame.setBounds (getLocalBounds());
        const int headerHeight = juce::jmin (getHeight(), frame.getHeaderHeight());
        const int footerHeight = juce::jmin (getHeight() - headerHeight, frame.getFooterHeight());
        const auto area = juce::Rectangle<int> (0, headerHeight, getWidth(), getHeight() - headerHeight - footerHeight);
        page.setBounds (area);

        const int w = area.getWidth() * 9 / 10;
        const int h = area.getHeight() * 9 / 10;
        browser.setBounds ((area.getWidth() - w) / 2, headerHeight + (area.getHeight() - h) / 2, w, h);
    }

    plugin::components::PluginHeader& header() { return frame.getHeader(); }
    plugin::components::PluginFooter& footer() { return frame.getFooter(); }

    std::shared_ptr<brenvo::gui::AlertManager> alerts;
    PageArea page;
    plugin::components::PatchBrowser browser;
    plugin::components::PluginFrame frame;
};
} // namespace yev::test
