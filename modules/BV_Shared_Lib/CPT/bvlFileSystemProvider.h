#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace brenvo::bvl
{
class Input;

/** A read-only file system: a flat list of named entries, some of them
    directories, each name being the entry's whole path. */
class FileSystemProvider
{
public:
    virtual ~FileSystemProvider() = default;

    virtual bool isDirectory (const juce::String& name) const = 0;
    virtual bool exists (const juce::String& name) const = 0;

    /** Appends the names of the directory's children to out. */
    virtual void listChildren (const juce::String& directory, std::vector<juce::String>& out) const = 0;

    /** A new read stream over the named entry, owned by the caller; null when
        there is no such entry. */
    virtual Input* createInput (const juce::String& name) const = 0;
};
} // namespace brenvo::bvl
