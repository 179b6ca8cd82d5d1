#pragma once

#include <memory>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/WindowHost.h"

namespace yev::test
{
/** An editor made the way a host makes it (createEditorIfNeeded) and deleted
    the way a host deletes it (editorBeingDeleted first). Message thread. */
class OpenEditor
{
public:
    explicit OpenEditor (PluginProcessor& p)
        : processor (p), openEditor (dynamic_cast<PluginEditor*> (p.createEditorIfNeeded()))
    {
    }

    ~OpenEditor() { close(); }

    PluginEditor& editor() const { return *openEditor; }

    void close()
    {
        if (openEditor != nullptr)
        {
            processor.editorBeingDeleted (openEditor.get());
            openEditor.reset();
        }
    }

private:
    PluginProcessor& processor;
    std::unique_ptr<PluginEditor> openEditor;

    JUCE_DECLARE_NON_COPYABLE (OpenEditor)
};

/** The editor in a bare window on the private display, as the host's view. */
class ShownEditor
{
public:
    explicit ShownEditor (PluginProcessor& p)
        : open (p), windowHost (std::make_unique<WindowHost> (open.editor()))
    {
    }

    ~ShownEditor() { close(); }

    PluginEditor& editor() const { return open.editor(); }
    WindowHost& host() const { return *windowHost; }

    /** The window goes first, then the editor. */
    void close()
    {
        windowHost.reset();
        open.close();
    }

private:
    OpenEditor open;
    std::unique_ptr<WindowHost> windowHost;

    JUCE_DECLARE_NON_COPYABLE (ShownEditor)
};
} // namespace yev::test
