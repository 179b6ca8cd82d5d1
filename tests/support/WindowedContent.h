#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "WindowHost.h"
#include "Waiting.h"

namespace yev::test
{
/** A test's content component on the screen: builds the content, shows it
    through a WindowHost and takes both down in the right order (the window
    first). Make one only after YEV_REQUIRE_TEST_DISPLAY(). */
template <typename Content>
struct WindowedContent
{
    template <typename... Args>
    explicit WindowedContent (Args&&... args)
        : content (std::make_unique<Content> (std::forward<Args> (args)...)),
          host (std::make_unique<WindowHost> (*content))
    {
    }

    ~WindowedContent()
    {
        host.reset();
        content.reset();
    }

    bool isReady() const { return host->isReady(); }

    std::unique_ptr<Content> content;
    std::unique_ptr<WindowHost> host;
};
} // namespace yev::test

namespace yev::test
{
/** A fixture base for tests of one content type on the screen: a derived
    SetUp calls show (arguments) when hasTestDisplay(); tests then use
    `content` and `host`. */
template <typename Content>
class WindowedContentTest : public ::testing::Test
{
protected:
    template <typename... Args>
    void show (Args&&... args)
    {
        shown = std::make_unique<WindowedContent<Content>> (std::forward<Args> (args)...);
        content = shown->content.get();
        host = shown->host.get();
        ASSERT_TRUE (host->isReady());
    }

    void TearDown() override { shown.reset(); }

    std::unique_ptr<WindowedContent<Content>> shown;
    Content* content = nullptr;
    WindowHost* host = nullptr;
};
} // namespace yev::test

namespace yev::test
{
/** A component the test owns, shown on the screen inside a plain window of
    its size. On destruction the display's last pointer and focus events are
    let through first, so none of them reaches the next test's window, then
    the window goes and the component is taken out of it. Make one only
    after YEV_REQUIRE_TEST_DISPLAY(). */
struct ShownChild
{
    explicit ShownChild (juce::Component& child) : shown (child)
    {
        frame.setSize (child.getWidth(), child.getHeight());
        frame.addAndMakeVisible (child);
        host = std::make_unique<WindowHost> (frame);
    }

    ~ShownChild()
    {
        flushMessages (100);
        host.reset();
        frame.removeChildComponent (&shown);
    }

    juce::Component& shown;
    juce::Component frame;
    std::unique_ptr<WindowHost> host;
};
} // namespace yev::test
