/*
 * Turns one design into a patch file by setting up a real engine and saving its state. Settings
 * and modulation go in first, then key scaling and any generative pattern, and only then is the
 * state copied into an empty patch, so a change made after the copy would be missing from the
 * file. Errors travel back as text; an empty string means success.
 */
#include "FactoryPatchWriter.h"

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFormat.h"
#include "modulation/LineGenerator.h"
#include "modulation/ModulatorIDs.h"
#include "processor/PluginProcessor.h"

namespace factory
{
namespace
{
namespace IDs = brenvo::ksv::IDs;

// Each tag is followed by a comma, the last included: Mono and Sub give "Mono,Sub,", no tags an
// empty string. A comma inside a tag would look like two tags.
juce::String tagList (const std::vector<std::string>& tags)
{
    juce::String list;

    for (const auto& tag : tags)
        list << juce::String (tag) << ",";

    return list;
}

juce::String applySettings (const PatchDesign& design, plugin::Parameters& parameters)
{
    for (const auto& setting : design.settings)
    {
        auto* parameter = parameters.getParameter (setting.parameterID);

        if (parameter == nullptr)
            return "unknown parameter \"" + juce::String (setting.parameterID) + "\"";

        auto& host = parameter->getHostParameter();
        const auto& range = host.getNormalisableRange();

        // Checked before converting, because convertTo0to1 clamps its result: without this a bad
        // value, such as the -1 from division(), would quietly become the end of the range.
        if (setting.value < range.start || setting.value > range.end)
            return "\"" + juce::String (setting.parameterID) + "\" = " + juce::String (setting.value) + " is outside "
                 + juce::String (range.start) + " … " + juce::String (range.end);

        host.setValueNotifyingHost (range.convertTo0to1 (setting.value));
    }

    for (const auto& mod : design.modulation)
    {
        auto* parameter = parameters.getParameter (mod.parameterID);

        if (parameter == nullptr)
            return "unknown modulation target \"" + juce::String (mod.parameterID) + "\"";

        if (mod.slot < 0 || mod.slot >= Modulation::numSlots || std::abs (mod.amount) > 1.0f)
            return "bad modulation of \"" + juce::String (mod.parameterID) + "\"";

        parameter->setModAmount (mod.slot, mod.amount);
    }

    return {};
}

/** Gives key tracking the design's key scaling as its response curve. The
    key tracking source reads the curve at (note - centre) / 127 + 0.5, and
    its curve value 0.5 is no modulation, 1 the whole amount. */
void applyKeyScaling (const KeyScaling& scaling, plugin::Modulators& modulators)
{
    // Also taken for the default 0 and 0, which leaves the engine's own response in place.
    if (scaling.fullNote <= scaling.fromNote)
        return;

    const auto centre = (float) modulators.getKeytrackTree().getProperty (ModulatorIDs::centre);
    // With a centre of 60, note 84 lands at 24 / 127 + 0.5 = 0.689 and note 108 at 0.878.
    const auto at = [centre] (int note) { return juce::jlimit (0.0f, 1.0f, ((float) note - centre) / 127.0f + 0.5f); };

    juce::ValueTree line (LineGeneratorIDs::lineGenerator);
    line.setProperty (LineGeneratorIDs::name, LineGeneratorIDs::defaultName, nullptr);

    // The points run left to right: flat at 0.5 up to fromNote, a straight rise to fullNote, then
    // flat at 1. Between 84 and 108, note 96 reads 0.75, half the amount.
    for (const auto& [x, y] : { std::pair { 0.0f, 0.5f }, { at (scaling.fromNote), 0.5f }, { at (scaling.fullNote), 1.0f }, { 1.0f, 1.0f } })
        line.appendChild ({ LineGeneratorIDs::point, { { LineGeneratorIDs::x, x }, { LineGeneratorIDs::y, y }, { LineGeneratorIDs::power, 0.0f } } },
                          nullptr);

    modulators.getTransform (Modulation::KeytrackSlot).getCurve().copyFrom (line);
}

// A ValueTree is a handle to shared data, so although it is passed by value, these writes land in
// the caller's patch.
void fillMetadata (const PatchDesign& design, juce::ValueTree metadata)
{
    metadata.setProperty (IDs::name, juce::String (design.name), nullptr);
    metadata.setProperty (IDs::author, juce::String (design.author), nullptr);
    metadata.setProperty (IDs::collection, juce::String (design.collection), nullptr);
    metadata.setProperty (IDs::notes, juce::String (design.notes), nullptr);
    metadata.setProperty (IDs::category, juce::String (design.category), nullptr);
    metadata.setProperty (IDs::types, tagList (design.types), nullptr);
    metadata.setProperty (IDs::timbres, tagList (design.timbres), nullptr);

    // Factory files name no program version, like every factory library
    // before them; the alpha order is theirs alone.
    metadata.removeProperty (IDs::instrumentVersion, nullptr);

    if (design.alpha > 0)
        metadata.setProperty (IDs::alpha, juce::String (design.alpha), nullptr);
}
/** FNV-1a of the name: a stable seed per patch. */
std::uint32_t patternSeed (const std::string& name)
{
    std::uint32_t hash = 2166136261u;

    // The cast keeps a char above 127 from being sign-extended into the upper bits where char is
    // signed. The unsigned product wraps modulo 2^32, as the hash intends.
    for (const auto c : name)
        hash = (hash ^ (std::uint8_t) c) * 16777619u;

    return hash;
}
} // namespace

// A design that fails its checks returns before any file is written, with its name in front of the
// message.
juce::String writeFactoryPatch (const PatchDesign& design, const juce::File& folder)
{
    // A fresh engine per patch: every design starts from the defaults.
    auto processor = std::make_unique<PluginProcessor> (false);

    if (const auto error = applySettings (design, processor->getParameters()); error.isNotEmpty())
        return juce::String (design.name) + ": " + error;

    applyKeyScaling (design.keyScaling, processor->getModulators());

    // A factory pattern is drawn from a seed of the patch's name, so the
    // library sounds the same on every build.
    if (design.generativePattern)
        processor->getArpeggiator().randomisePattern (patternSeed (design.name));

    auto& patchManager = processor->getPatchManager();
    auto patch = brenvo::ksv::createEmptyPatch();
    fillMetadata (design, patch.getChildWithName (IDs::metadata));
    patch.getChildWithName (IDs::parameterData).copyPropertiesAndChildrenFrom (patchManager.getParameterData(), nullptr);
    patchManager.appendProcessorState (patch, {});

    // Two designs of one name would share this path.
    const auto file = folder.getChildFile (juce::String (design.name) + ".xml");

    if (! brenvo::ksv::MDL_Manager::writePatchFile (patch, file))
        return juce::String (design.name) + ": could not write " + file.getFullPathName();

    return {};
}
} // namespace factory
