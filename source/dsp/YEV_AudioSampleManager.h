#pragma once

#include "NoisePool.h"
#include "Wavetable.h"
#include "parameters/ParameterStreamLinker.h"

#include "CPT/bvlCPTFile.h"

#include <memory>

/*  The sample memory of the synthesiser: the wavetable banks A, B and Mod and
    the noise pool, all filled from the sample archive "data2.cpt5" in
    Brenvo/YEV under the shared application-data folder.

    The constructor opens the archive and lists, for each bank, the WAV
    entries of its folder word ("OSCA", "OSCB", "MOD", "Noise Samples"),
    sorted without regard to case; the waveform index and the noise type are
    positions in those lists. Nothing is decoded here: a bank decodes a file
    when an oscillator first asks for it, straight from the archive into
    memory, on the message thread (or while the voices are built). The
    banks build no table before the synthesiser is first prepared (see
    Wavetable::waitForSampleRate): until then they load only the frames the
    waveform displays show.

    The archive stays open for those reads. A missing archive, a folder in its
    place, or an archive that cannot be read (damaged, wrong version) leaves
    every list empty, so every oscillator is silent; the constructor never
    throws, because it runs while a host loads the plug-in. Why the archive is
    not there is kept for the editor to show (getArchiveProblem).

    It takes part in the mono parameter streams without binding any.
*/
class YEV_AudioSampleManager : public ParameterStreamLinkerMono
{
public:
    /** Opens getSampleArchivePath(). */
    YEV_AudioSampleManager();

    /** Opens the archive at the given file (tools and benchmarks). */
    explicit YEV_AudioSampleManager (const juce::File& archiveFile);

    ~YEV_AudioSampleManager() override;

    /** "data2.cpt5" in Brenvo/YEV under the shared application-data folder;
        an empty File when that folder is unknown. */
    static juce::File getSampleArchivePath();

    Wavetable& getBankA() noexcept { return bankA; }
    Wavetable& getBankB() noexcept { return bankB; }
    Wavetable& getBankMod() noexcept { return bankMod; }
    NoisePool& getNoisePool() noexcept { return noisePool; }

    /** Message thread, while a patch from the library is applied: the three
        banks build new waveforms in the background (Wavetable.h). */
    void setBuildsInBackground (bool shouldBuildInBackground) noexcept;

    /** A bank still builds a waveform in the background that its oscillators
        have not taken yet. */
    bool isBuildingInBackground() const noexcept;

    /** Message thread: every bank's build in the background is waited for
        and its table handed to the oscillators now. */
    void finishBuildsInBackground();

    /** The archive entries listed for each bank, in bank order. */
    const juce::StringArray& getListOscA() const noexcept { return listOscA; }
    const juce::StringArray& getListOscB() const noexcept { return listOscB; }
    const juce::StringArray& getListMod() const noexcept { return listMod; }
    const juce::StringArray& getListNoise() const noexcept { return listNoise; }

    /** No archive file was found (nothing there, or a folder in its place). */
    bool isArchiveMissing() const noexcept { return archiveMissing; }

    /** The archive is open and its entries are listed. */
    bool isArchiveAvailable() const noexcept { return archive != nullptr; }

    /** Why there is no sample archive: "Sample archive not found" followed by
        the path, or the archive reader's message ("Not a valid CPT file",
        "Wrong Version of CPT File", ...). Empty when the archive opened. */
    const juce::String& getArchiveProblem() const noexcept { return archiveProblem; }

    static constexpr const char* archiveNotFoundText = "Sample archive not found";

private:
    // Declared first so that it outlives the banks, whose readers use it.
    std::unique_ptr<brenvo::bvl::CPTFile> archive;
    bool archiveMissing = false;
    juce::String archiveProblem;

    juce::StringArray listOscA, listOscB, listMod, listNoise;
    Wavetable bankA, bankB, bankMod;
    NoisePool noisePool;

    void openArchive (const juce::File& file);
    void scanBanks();
    juce::StringArray listEntries (const juce::String& folderWord) const;
    juce::MemoryBlock readEntry (const juce::String& entryName) const;

    JUCE_DECLARE_NON_COPYABLE (YEV_AudioSampleManager)
};
