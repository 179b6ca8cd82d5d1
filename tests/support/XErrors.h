#pragma once

namespace yev::test
{
/** Makes X protocol errors non-fatal for the test process, as JUCE does
    for a standalone application (and a host does for a plug-in). Without
    it Xlib's default handler ends the whole run on the first error, and
    some are plain races of the window system: JUCE asks about the window
    that had the focus a moment ago, which the previous test has just
    destroyed. Each error is reported on stderr. Safe to call without a
    display or without Xlib; call it once, early. */
void tolerateXErrors();
} // namespace yev::test
