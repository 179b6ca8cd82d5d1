#include "TestFolders.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace yev::test
{
namespace
{
/** The folders alive, oldest first; the environment points at the newest. */
std::vector<ScopedTestFolders*>& liveFolders()
{
    static auto* folders = new std::vector<ScopedTestFolders*>(); // outlives every static that uses it
    return *folders;
}

void restoreVariable (const std::string& name, const std::optional<std::string>& value)
{
    if (value.has_value())
        setenv (name.c_str(), value->c_str(), 1);
    else
        unsetenv (name.c_str());
}
} // namespace

ScopedTestFolders::ScopedTestFolders()
    : base (juce::File::createTempFile ("yev-test"))
{
    base.createDirectory();
    liveFolders().push_back (this);

    set ("HOME", base.getFullPathName());
    set ("XDG_CONFIG_HOME", userData().getFullPathName());
    set ("XDG_DATA_HOME", sharedData().getFullPathName());
    set ("XDG_CACHE_HOME", cache().getFullPathName());
    set ("YEV_CACHE_DIR", cache().getFullPathName());
    set ("YEV_USER_DATA_DIR", userData().getFullPathName());
    set ("YEV_SHARED_DATA_DIR", sharedData().getFullPathName());
    set ("YEV_DOCUMENTS_DIR", documents().getFullPathName());
    set ("XDG_DOCUMENTS_DIR", documents().getFullPathName());
    set ("XDG_DESKTOP_DIR", base.getChildFile ("Desktop").getFullPathName());
}

ScopedTestFolders::~ScopedTestFolders()
{
    // Folders made after these and still alive keep the environment; the
    // next of them restores, when it goes, what these would have restored,
    // so that nothing is ever pointed back at folders already removed.
    auto& live = liveFolders();
    const auto self = std::find (live.begin(), live.end(), this);
    jassert (self != live.end());

    if (self + 1 != live.end())
        (*(self + 1))->saved = std::move (saved);
    else
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            restoreVariable (it->first, it->second);

    live.erase (self);

    base.deleteRecursively();
}

void ScopedTestFolders::set (const char* name, const juce::String& value)
{
    const char* previous = std::getenv (name);
    saved.emplace_back (name, previous != nullptr ? std::optional<std::string> (previous) : std::nullopt);
    setenv (name, value.toRawUTF8(), 1);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* variableName, const char* value)
    : name (variableName)
{
    if (auto* old = std::getenv (variableName))
        previous = old;

    if (value != nullptr)
        setenv (variableName, value, 1);
    else
        unsetenv (variableName);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    restoreVariable (name, previous);
}

void isolateProcessEnvironment()
{
    // Never deleted while the run lasts; removed at exit.
    static ScopedTestFolders folders;
}
} // namespace yev::test
