#pragma once

#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace yev::test
{
/** Points HOME, the XDG folders and the product's own folder overrides at a
    fresh temporary folder, so no test reads or writes the real home. The
    previous environment comes back when the object goes; objects that go
    out of the order they were made in leave it pointing at the newest one
    still alive, never at folders already removed. */
class ScopedTestFolders
{
public:
    ScopedTestFolders();
    ~ScopedTestFolders();

    juce::File root() const { return base; }
    juce::File userData() const { return base.getChildFile ("config"); }
    juce::File sharedData() const { return base.getChildFile ("share"); }
    juce::File documents() const { return base.getChildFile ("Documents"); }
    juce::File cache() const { return base.getChildFile ("cache"); }

private:
    juce::File base;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;

    void set (const char* name, const juce::String& value);
};

/** Sets (or, with nullptr, removes) one environment variable for the
    object's lifetime. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* name, const char* value);
    ~ScopedEnvironmentVariable();

private:
    std::string name;
    std::optional<std::string> previous;
};

/** Called once by the test main: the whole run lives in a temporary home. */
void isolateProcessEnvironment();
} // namespace yev::test
