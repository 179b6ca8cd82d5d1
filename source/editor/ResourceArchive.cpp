#include "editor/ResourceArchive.h"

#include "platform/bv_Platform.h"

ResourceArchive::ResourceArchive()
{
    open (getArchivePath());
}

ResourceArchive::ResourceArchive (const juce::File& file)
{
    open (file);
}

ResourceArchive::~ResourceArchive() = default;

ResourceArchive& ResourceArchive::getInstance()
{
    static ResourceArchive instance;
    return instance;
}

juce::File ResourceArchive::getArchivePath()
{
    const auto folder = brenvo::platform::sharedProductFolder();

    if (folder == juce::File())
        return {};

    return folder.getChildFile ("data.cpt" + juce::String (5));
}

void ResourceArchive::open (const juce::File& file)
{
    unavailable = false;

    if (file == juce::File() || ! file.existsAsFile())
    {
        unavailable = true;
        return;
    }

    // A broken archive counts as a missing one: the first holder is built
    // while a host loads the plug-in, where an escaping exception would end
    // the host.
    try
    {
        archive = std::make_unique<brenvo::bvl::CPTFile> (file.getFullPathName());
    }
    catch (const brenvo::bvl::Exception& e)
    {
        openFailure = e.getMessage();
    }
    catch (const std::exception& e)
    {
        openFailure = e.what();
    }

    if (archive == nullptr)
    {
        unavailable = true;
        DBG ("Image archive unavailable: " << openFailure);
    }
}

juce::Image ResourceArchive::getImage (const juce::String& entryName) const
{
    if (unavailable || archive == nullptr)
        return {};

    // Keyed by archive and entry, so two holders never share a cached image.
    const auto hashCode = (archive->getArchiveFile().getFullPathName() + "\n" + entryName).hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (hashCode); cached.isValid())
        return cached;

    juce::MemoryBlock bytes;

    if (! archive->readEntry (entryName, bytes) || bytes.isEmpty())
        return {};

    auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());

    if (image.isValid())
        juce::ImageCache::addImageToCache (image, hashCode);

    return image;
}
