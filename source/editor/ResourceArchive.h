#pragma once

#include <juce_graphics/juce_graphics.h>

#include "CPT/bvlCPTFile.h"

#include <memory>

/*  The image archive of the editor: "data.cpt5" in Brenvo/YEV under the
    shared application-data folder, holding every image of the themes. One
    holder serves the whole process (getInstance, built on first use and
    destroyed when the program or plug-in is unloaded); the theme's image
    loader reads all images through it, on the message thread.

    A missing archive is not an error, and neither is a broken one: the
    reader's exception never leaves the constructor, the holder is then
    unavailable and every lookup yields a null image, so the editor draws
    without its images. Whether the archive is available is decided once;
    an archive installed later is seen after a restart.
*/
class ResourceArchive
{
public:
    /** Opens the archive at getArchivePath(). */
    ResourceArchive();

    /** Opens the archive at the given file (tools and tests). */
    explicit ResourceArchive (const juce::File& archive);

    ~ResourceArchive();

    /** The process's holder. */
    static ResourceArchive& getInstance();

    /** "data.cpt5" in Brenvo/YEV under the shared application-data folder;
        an empty File when that folder is unknown. */
    static juce::File getArchivePath();

    bool isAvailable() const noexcept { return ! unavailable; }

    /** The open archive, or null when unavailable. */
    const brenvo::bvl::CPTFile* getArchive() const noexcept { return archive.get(); }

    /** Why an existing archive could not be opened (empty otherwise). */
    const juce::String& getOpenFailure() const noexcept { return openFailure; }

    /** The named entry decoded as an image, or a null image when the holder
        is unavailable, the entry is missing or is no image. Each image is
        decoded from memory once and then served from JUCE's image cache. */
    juce::Image getImage (const juce::String& entryName) const;

private:
    bool unavailable = false;
    std::unique_ptr<brenvo::bvl::CPTFile> archive;
    juce::String openFailure;

    void open (const juce::File& file);

    JUCE_DECLARE_NON_COPYABLE (ResourceArchive)
};
