#include "YEV_AudioSampleManager.h"

#include "platform/bv_Platform.h"

#include <algorithm>

YEV_AudioSampleManager::YEV_AudioSampleManager()
    : YEV_AudioSampleManager (getSampleArchivePath())
{
}

YEV_AudioSampleManager::YEV_AudioSampleManager (const juce::File& archiveFile)
{
    // The synthesiser learns its rate when it is prepared: until then the
    // banks load what the displays show and build no table, so a host that
    // restores a patch before it prepares builds each table once, at its
    // own rate, and the standalone program opens its window without them.
    for (auto* bank : { &bankA, &bankB, &bankMod })
        bank->waitForSampleRate();

    openArchive (archiveFile);
    scanBanks();
}

YEV_AudioSampleManager::~YEV_AudioSampleManager() = default;

juce::File YEV_AudioSampleManager::getSampleArchivePath()
{
    const auto folder = brenvo::platform::sharedProductFolder();

    if (folder == juce::File())
        return {};

    return folder.getChildFile ("data2.cpt" + juce::String (5));
}

void YEV_AudioSampleManager::openArchive (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
    {
        archiveMissing = true;
        archiveProblem = juce::String (archiveNotFoundText) + ": " + file.getFullPathName();
        return;
    }

    // The processor is built while a host loads the plug-in: an exception
    // escaping from here would take the host down with it.
    try
    {
        archive = std::make_unique<brenvo::bvl::CPTFile> (file.getFullPathName());
    }
    catch (const brenvo::bvl::Exception& e)
    {
        archiveProblem = e.getMessage();
    }
    catch (const std::exception& e)
    {
        archiveProblem = e.what();
    }

    if (archive == nullptr && archiveProblem.isEmpty())
        archiveProblem = brenvo::bvl::errors::invalid;
}

void YEV_AudioSampleManager::scanBanks()
{
    const auto reader = [this] (const juce::String& entryName) { return readEntry (entryName); };

    listOscA = listEntries ("OSCA");
    bankA.setFileNames (listOscA);
    bankA.setFileReader (reader);

    listOscB = listEntries ("OSCB");
    bankB.setFileNames (listOscB);
    bankB.setFileReader (reader);

    listMod = listEntries ("MOD");
    bankMod.setFileNames (listMod);
    bankMod.setFileReader (reader);

    listNoise = listEntries ("Noise Samples");
    noisePool.setFileNames (listNoise);
    noisePool.setFileReader (reader);
}

void YEV_AudioSampleManager::setBuildsInBackground (bool shouldBuildInBackground) noexcept
{
    for (auto* bank : { &bankA, &bankB, &bankMod })
        bank->setBuildsInBackground (shouldBuildInBackground);
}

bool YEV_AudioSampleManager::isBuildingInBackground() const noexcept
{
    return bankA.isBuildingInBackground() || bankB.isBuildingInBackground() || bankMod.isBuildingInBackground();
}

void YEV_AudioSampleManager::finishBuildsInBackground()
{
    for (auto* bank : { &bankA, &bankB, &bankMod })
        bank->finishBuildInBackground();
}

juce::StringArray YEV_AudioSampleManager::listEntries (const juce::String& folderWord) const
{
    juce::StringArray found;

    if (archive == nullptr)
        return found;

    // The folder word may stand anywhere in the name and both it and the
    // extension are compared with case, as the archive's own lists are.
    for (const auto& entry : archive->getEntries())
        if (! entry.isDirectory && entry.name.contains (folderWord) && entry.name.endsWith (".wav"))
            found.add (entry.name);

    // Full paths without regard to case; the stable sort keeps names that
    // differ only in case in archive order.
    std::stable_sort (found.begin(), found.end(),
                      [] (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b) < 0; });
    return found;
}

juce::MemoryBlock YEV_AudioSampleManager::readEntry (const juce::String& entryName) const
{
    juce::MemoryBlock data;

    if (archive == nullptr)
        return data;

    try
    {
        if (! archive->readEntry (entryName, data))
            data.reset();
    }
    catch (const brenvo::bvl::Exception&)
    {
        data.reset();
    }
    catch (const std::exception&)
    {
        data.reset();
    }

    return data;
}
