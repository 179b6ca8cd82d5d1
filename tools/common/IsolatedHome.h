#pragma once

/*  The build-time generators (factory patches, factory presets) build a whole
    engine, which reads and writes its settings, library cache and data
    folders. Before they do, every folder root the engine asks for is pointed
    into a scratch folder, so running a generator never touches the user's
    own files. Header only: tools/ holds programs, not libraries. */

#include <cstdlib>

#include <juce_core/juce_core.h>

namespace factory
{
inline void isolateFromUserFolders (const juce::File& scratch)
{
    for (const char* variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                  "YEV_USER_DATA_DIR", "YEV_SHARED_DATA_DIR", "YEV_DOCUMENTS_DIR", "YEV_CACHE_DIR" })
        setenv (variable, scratch.getChildFile (variable).getFullPathName().toRawUTF8(), 1);
}
} // namespace factory
