/*
 * Tests the standalone plugin holder and its block-size enforcer on fake audio devices, so that no
 * window or sound card is needed. HolderRig builds a holder around replaced device types and a
 * replaced processor; a test then pushes blocks through the fake device by hand and compares what
 * the processor saw, what came out and what the property set contains. The holder writes its
 * settings while it is destroyed, so several tests end its life early and only then look at them.
 * EnforcerRig leaves the holder out and puts the enforcer between a fake device and a recording
 * callback. The last fixture runs the real plugin processor and feeds it notes through the
 * player's MIDI collector.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "standalone/bv_StandalonePluginHolder.h"
#include "support/AudioMeasure.h"
#include "support/PitchAssertions.h"
#include "support/ProcessorFixture.h"
#include "support/StandaloneFixtures.h"
#include "support/Waiting.h"

namespace
{
using brenvo::StandalonePluginHolder;
using yev::test::FakeAudioDevice;
using yev::test::FakeAudioDeviceType;
using yev::test::ProbeProcessor;
using yev::test::ScopedWrapperType;

/** A holder without a window, over fake device types and a probe processor
    (or a processor the test makes); the wrapper type comes back afterwards. */
struct HolderRig
{
    // Prepares a probe processor and then leaves the device types and the holder itself to the
    // other overload. Probes keep a pointer to this rig through their callback, so the rig must
    // stay where it is while the holder lives.
    void build (juce::PropertySet* settings, FakeAudioDevice::Setup setup = {},
                juce::StringArray typeNames = { "Fake A" }, bool withInputs = false)
    {
        StandalonePluginHolder::Replacements replacements;
        replacements.createProcessor = [this, withInputs, settings] {
            // The callback notes whether "audioSetup" was still absent from the settings at the
            // moment it ran. With null settings it stores false, so the flag says something only
            // when the test supplies a property set.
            auto made = std::make_unique<ProbeProcessor> (withInputs, [this, settings] {
                processorGoneBeforeDeviceSetup = settings != nullptr && ! settings->containsKey ("audioSetup");
            });
            // Taken before ownership leaves with the return value. The pointer is valid only as
            // long as the holder keeps the processor, so nothing may read it after holder.reset().
            probe = made.get();
            return made;
        };
        build (settings, setup, typeNames, std::move (replacements));
    }

    // Takes replacements with createProcessor already filled in, and adds one fake device type per
    // name, all sharing the same setup. This overload leaves probe untouched, so it stays null
    // when a test brings its own processor.
    void build (juce::PropertySet* settings, FakeAudioDevice::Setup setup, juce::StringArray typeNames,
                StandalonePluginHolder::Replacements replacements)
    {
        types.clear();
        for (const auto& name : typeNames)
        {
            auto type = std::make_unique<FakeAudioDeviceType> (name, setup);
            // The raw pointer has to be stored before the move on the next line, which leaves the
            // unique_ptr empty.
            types.add (type.get());
            replacements.deviceTypes.push_back (std::move (type));
        }

        holder = std::make_unique<StandalonePluginHolder> (settings, false, juce::String(), nullptr,
                                                           juce::Array<StandalonePluginHolder::PluginInOuts>(),
                                                           std::move (replacements));
    }

    // A missing device and a device of another class both end in the exception, because the cast
    // gives null for either. GoogleTest reports it as a failure of the running test, where a null
    // reference would bring down the whole program.
    FakeAudioDevice& device() const
    {
        auto* fake = dynamic_cast<FakeAudioDevice*> (holder->deviceManager.getCurrentAudioDevice());
        if (fake == nullptr)
            throw std::runtime_error ("no device open");
        return *fake;
    }

    juce::String currentType() const { return holder->deviceManager.getCurrentAudioDeviceType(); }

    // Declared before the holder and therefore destroyed after it, so the wrapper type is put back
    // only once the holder and its processor are gone.
    ScopedWrapperType wrapper { juce::PluginHostType::jucePlugInClientCurrentWrapperType };
    // Not owned: the pointers follow the order of the type names, so types[0] belongs to the first
    // name.
    juce::Array<FakeAudioDeviceType*> types;
    std::unique_ptr<StandalonePluginHolder> holder;
    ProbeProcessor* probe = nullptr;
    bool processorGoneBeforeDeviceSetup = false;
};

// Shorthand for a fake device that differs from the defaults only in the size it announces and its
// number of inputs. A size of 0 makes a device that announces none, which is a case of its own in
// the tests below.
FakeAudioDevice::Setup announcing (std::optional<int> size, int inputs = 0)
{
    FakeAudioDevice::Setup setup;
    setup.announcedSize = size;
    setup.numInputs = inputs;
    return setup;
}

TEST (StandaloneHolder, FirstStartOpensTheDefaultDeviceWithTwoOutputsAndNoMidiInput)
{
    HolderRig rig;
    juce::PropertySet settings;
    rig.build (&settings, announcing (256));

    auto* device = rig.holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "Fake A Device");
    EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 0);
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);
    for (const auto& input : juce::MidiInput::getAvailableDevices())
        EXPECT_FALSE (rig.holder->deviceManager.isMidiInputDeviceEnabled (input.identifier));

    // Nothing was stored, so this is the default: input starts out muted.
    EXPECT_TRUE ((bool) rig.holder->getMuteInputValue().getValue());
    EXPECT_FALSE (rig.holder->getProcessorHasPotentialFeedbackLoop());
    EXPECT_EQ (rig.holder->getNumInputChannels(), 0);
    EXPECT_EQ (rig.holder->getNumOutputChannels(), 2);

    // Made as the standalone's processor; the next one is back to undefined.
    EXPECT_EQ (rig.holder->processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (ProbeProcessor().wrapperType, juce::AudioProcessor::wrapperType_Undefined);

    // Prepared by the player at the device's own rate and size.
    EXPECT_EQ (rig.probe->preparedRate, device->getCurrentSampleRate());
    EXPECT_EQ (rig.probe->preparedBlockSize, 256);
}

TEST (StandaloneHolder, ProcessorNeverSeesABlockLongerThanTheDeviceAnnounced)
{
    // Delivered is the length the device really hands over, which may differ from what it
    // announced. With 256 announced, 300 samples must arrive as 256 and then the remaining 44,
    // while 200 fit in one call and are not padded.
    const struct
    {
        std::optional<int> announced;
        int delivered;
        std::vector<int> expected;
    } cases[] = {
        { 256, 1024, { 256, 256, 256, 256 } },
        { 256, 300, { 256, 44 } },
        { 256, 200, { 200 } },
        { 0, 300, { 300 } }, // no size announced: the block goes through whole
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.announced.value_or (-1)) + " announced, " + juce::String (c.delivered));
        HolderRig rig;
        rig.build (nullptr, announcing (c.announced));
        // Drops whatever was recorded while the device started, so the list holds only the blocks
        // of the call below.
        rig.probe->blocks.clear();

        const auto& output = rig.device().process (c.delivered);

        std::vector<int> sizes;
        for (const auto& block : rig.probe->blocks)
            sizes.push_back (block.numSamples);
        EXPECT_EQ (sizes, c.expected);

        // Every sub-block landed in its own part of the device's buffer. A
        // device that announced no size gets silence (nothing could prepare
        // the processor for it), never its own stale data back.
        const auto expected = c.announced.value_or (0) > 0 ? 0.25f : 0.0f;
        // Every sample of both channels is compared, so a sub-block written at the wrong offset
        // shows up as a stretch with the wrong value.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < c.delivered; ++i)
                ASSERT_EQ (output.getSample (channel, i), expected) << "channel " << channel << ", sample " << i;
    }
}

TEST (StandaloneHolder, InputIsMutedUnlessTheSettingsSayOtherwise)
{
    const struct
    {
        // Null means the key is absent from the settings, which must behave like a stored "1".
        const char* stored;
        bool muted;
        // The input sample the probe should receive when the device delivers 0.5: the same value
        // if it passes, 0 if it is muted.
        float seen;
    } cases[] = { { nullptr, true, 0.0f }, { "0", false, 0.5f }, { "1", true, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "not stored");
        juce::PropertySet settings;
        if (c.stored != nullptr)
            settings.setValue ("shouldMuteInput", c.stored);

        HolderRig rig;
        // Both sides need inputs here, two on the device and inputs on the processor; otherwise
        // there would be no possible feedback loop and no input to mute.
        rig.build (&settings, announcing (256, 2), { "Fake A" }, true);
        EXPECT_TRUE (rig.holder->getProcessorHasPotentialFeedbackLoop());
        EXPECT_EQ ((bool) rig.holder->getMuteInputValue().getValue(), c.muted);
        ASSERT_EQ (rig.device().getActiveInputChannels().countNumberOfSetBits(), 2);

        rig.probe->blocks.clear();
        rig.device().process (256, 0.5f);
        ASSERT_FALSE (rig.probe->blocks.empty());
        EXPECT_EQ (rig.probe->blocks.back().firstInput, c.seen);

        // The value is live: unmuting lets the input through (the value
        // tells its listeners on the message thread).
        rig.holder->getMuteInputValue() = false;
        // A fresh block is processed on each poll, because the change reaches the holder
        // asynchronously and the last recorded block would otherwise still be a muted one.
        EXPECT_TRUE (yev::test::runMessagesUntil ([&] {
            rig.device().process (256, 0.5f);
            return rig.probe->blocks.back().firstInput == 0.5f;
        }));
    }
}

TEST (StandaloneHolder, DeviceSetupComesBackAfterARebuild)
{
    juce::PropertySet settings;
    {
        // The inner scope ends the first holder, and its destruction is what writes the settings
        // examined below.
        HolderRig rig;
        rig.build (&settings, {}, { "Fake A", "Fake B" });
        ASSERT_EQ (rig.currentType(), "Fake A");

        // Passing true marks the change as the user's own choice. JUCE's device manager produces a
        // saved state only for a setup that was explicitly chosen, so with false there would be
        // nothing to restore.
        rig.holder->deviceManager.setCurrentAudioDeviceType ("Fake B", true);
        // Read after the switch of type, so that the device name in it belongs to "Fake B" and
        // only the buffer size changes.
        auto setup = rig.holder->deviceManager.getAudioDeviceSetup();
        setup.bufferSize = 256;
        // The call returns an error text, so an empty string means success.
        ASSERT_TRUE (rig.holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
    }

    auto saved = settings.getXmlValue ("audioSetup");
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->hasTagName ("DEVICESETUP"));
    // The fallback is false, so a missing key fails here just as a stored false would.
    EXPECT_TRUE (settings.getBoolValue ("shouldMuteInput", false));

    // A second holder on the same property set plays the part of the next launch.
    HolderRig rig;
    rig.build (&settings, {}, { "Fake A", "Fake B" });
    EXPECT_EQ (rig.currentType(), "Fake B");
    EXPECT_EQ (rig.device().getName(), "Fake B Device");
    EXPECT_EQ (rig.device().getCurrentBufferSizeSamples(), 256);
}

TEST (StandaloneHolder, UnusableDeviceSetupOpensTheDefaultDevice)
{
    // The second and fourth entries name "Fake B", which does exist. Ending up on "Fake A"
    // therefore shows that the whole setup was turned down, not that its device could not be
    // found.
    const char* setups[] = {
        "this is not XML",
        R"(<OTHER deviceType="Fake B" audioOutputDeviceName="Fake B Device"/>)",
        R"(<DEVICESETUP deviceType="Gone" audioOutputDeviceName="Gone Device"/>)",
        // The framework's parser never returns on this one.
        R"(<DEVICESETUP deviceType="Fake B" audioOutputDeviceName="Fake B Device"><?x?>b</DEVICESETUP>)",
    };

    for (const auto* setup : setups)
    {
        SCOPED_TRACE (setup);
        juce::PropertySet settings;
        settings.setValue ("audioSetup", setup);

        HolderRig rig;
        rig.build (&settings, {}, { "Fake A", "Fake B" });
        EXPECT_EQ (rig.currentType(), "Fake A");
        EXPECT_NE (rig.holder->deviceManager.getCurrentAudioDevice(), nullptr);
    }
}

TEST (StandaloneHolder, AMissingMidiInputIsNotEnabledAndNothingFails)
{
    juce::PropertySet settings;
    // The device part is usable and only the MIDI input is unknown, so opening "Fake B" proves
    // that one missing input does not discard the rest of the setup.
    settings.setValue ("audioSetup", R"(<DEVICESETUP deviceType="Fake B" audioOutputDeviceName="Fake B Device">)"
                                     R"(<MIDIINPUT name="Gone Keyboard" identifier="gone-keyboard-1"/></DEVICESETUP>)");

    HolderRig rig;
    rig.build (&settings, {}, { "Fake A", "Fake B" });
    EXPECT_EQ (rig.currentType(), "Fake B");
    EXPECT_FALSE (rig.holder->deviceManager.isMidiInputDeviceEnabled ("gone-keyboard-1"));
    // Goes through the real inputs of the machine running the test; without any, the loop checks
    // nothing.
    for (const auto& input : juce::MidiInput::getAvailableDevices())
        EXPECT_FALSE (rig.holder->deviceManager.isMidiInputDeviceEnabled (input.identifier));
}

TEST (StandaloneHolder, FilterStateIsHandedToTheProcessorOnlyWhenItDecodes)
{
    // Ten bytes, the text without its terminating zero.
    const juce::MemoryBlock state ("some state", 10);

    const struct
    {
        // JUCE's own base 64 form starts with the byte count and a dot, here "10.", followed by
        // the data. Text without that dot, like the first case, fails to decode and must not reach
        // the processor.
        juce::String stored;
        size_t calls;
    } cases[] = { { "not base 64 at all", 0 }, { "", 0 }, { state.toBase64Encoding(), 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        juce::PropertySet settings;
        settings.setValue ("filterState", c.stored);

        HolderRig rig;
        rig.build (&settings);
        // Has to be an ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ (rig.probe->statesGiven.size(), c.calls);
        if (c.calls > 0)
        {
            EXPECT_EQ (rig.probe->statesGiven.front(), state);
        }
    }
}

TEST (StandaloneHolder, SavedFilterStateDecodesToTheProcessorsState)
{
    juce::PropertySet settings;
    HolderRig rig;
    rig.build (&settings);
    rig.holder->savePluginState();

    juce::MemoryBlock data;
    ASSERT_TRUE (data.fromBase64Encoding (settings.getValue ("filterState")));
    // Only data written by JUCE's matching XML-to-binary function gives a document here; anything
    // else gives null.
    auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("state"));
}

TEST (StandaloneHolder, WithoutSettingsNothingIsReadOrWritten)
{
    HolderRig rig;
    rig.build (nullptr);
    EXPECT_EQ (rig.holder->getSettings(), nullptr);
    EXPECT_TRUE ((bool) rig.holder->getMuteInputValue().getValue());
    EXPECT_NE (rig.holder->deviceManager.getCurrentAudioDevice(), nullptr);

    // Both calls must simply do nothing when there is no property set to write to.
    rig.holder->savePluginState();
    rig.holder->saveAudioDeviceState();
    rig.holder.reset();
    EXPECT_FALSE (rig.processorGoneBeforeDeviceSetup); // no settings to look at
}

TEST (StandaloneHolder, ProcessorGoesBeforeTheDeviceSetupIsWritten)
{
    juce::PropertySet settings;
    HolderRig rig;
    rig.build (&settings, announcing (256));
    auto& types = rig.types;
    ASSERT_NE (types[0]->getDevice(), nullptr);

    // Runs the whole shutdown. The property set began empty, so the keys found afterwards were
    // written by this holder, and the flag tells that "audioSetup" was not yet among them when the
    // probe's callback ran.
    rig.holder.reset();

    EXPECT_TRUE (rig.processorGoneBeforeDeviceSetup);
    EXPECT_TRUE (settings.containsKey ("audioSetup"));
    EXPECT_TRUE (settings.containsKey ("shouldMuteInput"));
}

//==============================================================================
/** Records what the enforcer passes on. */
struct RecordingCallback : juce::AudioIODeviceCallback
{
    // Keeps addresses, not samples, so that a test can compare them with positions in the device's
    // buffers. They are null when no channel was passed.
    struct Call
    {
        int numSamples, numIns, numOuts;
        const float* firstIn;
        float* firstOut;
    };

    void audioDeviceIOCallbackWithContext (const float* const* ins, int numIns, float* const* outs, int numOuts,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        calls.push_back ({ numSamples, numIns, numOuts, numIns > 0 ? ins[0] : nullptr, numOuts > 0 ? outs[0] : nullptr });
        // Fills the given channels with 1.0, so a silent channel in the output is one this
        // callback was never given.
        for (int c = 0; c < numOuts; ++c)
            juce::FloatVectorOperations::fill (outs[c], 1.0f, numSamples);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::vector<Call> calls;
};

// A started device with two inputs and two outputs that calls the enforcer, which in turn calls
// the recorder. The members are declared in the order they depend on one another: the enforcer is
// built on inner, and the device, which calls both, is destroyed first.
struct EnforcerRig
{
    explicit EnforcerRig (std::optional<int> announced)
        : device ("Device", "Type", announcing (announced, 2), {})
    {
        juce::BigInteger two;
        // Sets bits 0 and 1, that is, the first two channels.
        two.setRange (0, 2, true);
        // The 256 is only the size asked for; what the device announces comes from the
        // constructor's argument and may be 0.
        device.open (two, two, 48000.0, 256);
        device.start (&enforcer);
    }

    ~EnforcerRig() { device.close(); }

    RecordingCallback inner;
    StandalonePluginHolder::CallbackMaxSizeEnforcer enforcer { inner };
    FakeAudioDevice device;
};

TEST (CallbackMaxSizeEnforcer, AdvancesEveryChannelPointerByTheAnnouncedSize)
{
    EnforcerRig rig (256);
    const auto& output = rig.device.process (1024, 0.5f);

    ASSERT_EQ (rig.inner.calls.size(), 4u);
    // The calls must start at samples 0, 256, 512 and 768 of the same channel, for input and
    // output alike. Comparing addresses proves that the enforcer hands on the device's own buffers
    // without copying.
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& call = rig.inner.calls[i];
        EXPECT_EQ (call.numSamples, 256);
        EXPECT_EQ (call.numIns, 2);
        EXPECT_EQ (call.numOuts, 2);
        EXPECT_EQ (call.firstOut, output.getReadPointer (0) + 256 * i);
        EXPECT_EQ (call.firstIn, rig.device.getLastInput().getReadPointer (0) + 256 * i);
    }
}

TEST (CallbackMaxSizeEnforcer, PassesOnlyTheAnnouncedChannelsAndSilencesTheRest)
{
    // Covers both ways through the enforcer: 512 samples split into blocks of 256, and the same
    // block passed on whole.
    const std::optional<int> sizes[] = { 256, 0 };

    for (const auto& size : sizes)
    {
        EnforcerRig rig (size);
        // The last argument makes the device deliver two output channels more than were opened,
        // hence the four channels below.
        const auto& output = rig.device.process (512, 0.0f, 2);

        ASSERT_FALSE (rig.inner.calls.empty());
        for (const auto& call : rig.inner.calls)
            EXPECT_EQ (call.numOuts, 2);

        ASSERT_EQ (output.getNumChannels(), 4);
        // Checks all 512 samples, so the extra channels must be silent over the whole block and
        // not just its first 256 samples.
        for (int channel = 2; channel < 4; ++channel)
            EXPECT_TRUE (yev::test::isSilent (output.getReadPointer (channel), 512, 0.0f));
    }
}

TEST (CallbackMaxSizeEnforcer, WithoutAnAnnouncedSizeABlockPassesWhole)
{
    EnforcerRig rig (0);
    rig.device.process (4096);

    ASSERT_EQ (rig.inner.calls.size(), 1u);
    EXPECT_EQ (rig.inner.calls[0].numSamples, 4096);
}

//==============================================================================
/** The real processor in a holder, on a fake device at 48 kHz with 512-sample
    blocks, playing one plain sine voice. One processor for the suite. */
class StandaloneHolderMidi : public ::testing::Test
{
protected:
    // The order matters: the test folders exist before the processor is made, and the wavetables
    // can be set only once the holder owns a processor.
    static void SetUpTestSuite()
    {
        folders = std::make_unique<yev::test::ScopedTestFolders>();
        rig = std::make_unique<HolderRig>();

        StandalonePluginHolder::Replacements replacements;
        replacements.createProcessor = [] { return std::make_unique<PluginProcessor>(); };
        FakeAudioDevice::Setup setup;
        setup.rates = { 48000.0 };
        setup.announcedSize = 512;
        // Null settings keep the suite from loading or saving any holder state.
        rig->build (nullptr, setup, { "Fake" }, std::move (replacements));

        yev::test::useSineWavetables (processor());
    }

    static void TearDownTestSuite()
    {
        // The reverse of the setup, so the folders outlast the processor. Without these resets the
        // static pointers would keep both alive until the program exits.
        rig.reset();
        folders.reset();
    }

    void SetUp() override
    {
        yev::test::resetToPlainVoice (processor());
        // Undoes the channel choice of an earlier test, as the processor is shared. With 0, a note
        // on channel 1 sounds.
        processor().getUserSettings().getTree().setProperty (StateIDs::activeMidiChannel, 0, nullptr);
        render (48000); // whatever rang before has gone
    }

    // Casting to a reference throws if the holder has some other processor, so no caller needs to
    // check for null.
    static PluginProcessor& processor() { return dynamic_cast<PluginProcessor&> (*rig->holder->processor); }

    /** What every MIDI input does: the message goes into the player's collector. */
    static void send (const juce::MidiMessage& message)
    {
        auto stamped = message;
        // The collector places messages by this clock, in seconds, so the millisecond counter is
        // scaled by 0.001. A message left without a time stamp would break the collector's rules.
        stamped.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
        rig->holder->player.getMidiMessageCollector().addMessageToQueue (stamped);
    }

    // Drives the device in blocks of the announced 512 samples and collects channel 0. The last
    // block is shortened to fit: 9600 samples make 18 full blocks and one of 384. Messages sent
    // beforehand are picked up by the player as these blocks run.
    static juce::AudioBuffer<float> render (int numSamples)
    {
        juce::AudioBuffer<float> out (1, numSamples);
        for (int position = 0; position < numSamples; position += 512)
        {
            const auto n = juce::jmin (512, numSamples - position);
            out.copyFrom (0, position, rig->device().process (n), 0, 0, n);
        }
        return out;
    }

    static inline std::unique_ptr<yev::test::ScopedTestFolders> folders;
    static inline std::unique_ptr<HolderRig> rig;
};

TEST_F (StandaloneHolderMidi, ANoteFromTheCollectorSoundsAtItsPitchAndDecaysAfterItsRelease)
{
    EXPECT_TRUE (processor().isStandalone());

    const auto before = render (4096);
    EXPECT_TRUE (yev::test::isSilent (before.getReadPointer (0), before.getNumSamples()));

    // Note 57 lies twelve semitones below A4 (note 69, 440 Hz), hence the 220 Hz expected below.
    send (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100));
    const auto held = render (48000);
    // Skips the first 16384 samples, about a third of a second, to leave the attack out, and
    // measures the next 16384. That length is a power of two for the FFT and gives bins about 2.9
    // Hz wide.
    const auto* steady = held.getReadPointer (0, 16384);
    EXPECT_GT (yev::test::rms (steady, 16384), 0.01f);
    EXPECT_TRUE (yev::test::isPitch (yev::test::frequencyByFFT (steady, 16384, 48000.0), 220.0));

    send (juce::MidiMessage::noteOff (1, 57));
    const auto after = render (4 * 48000);
    // Only the last 4096 of the four seconds count, leaving the release time to fade. The limit is
    // a thousandth of the held level, or 60 dB below it.
    const auto tail = yev::test::rms (after.getReadPointer (0, after.getNumSamples() - 4096), 4096);
    EXPECT_LT (tail, 0.001f * yev::test::rms (steady, 16384));
}

TEST_F (StandaloneHolderMidi, OnlyTheActiveMidiChannelSoundsInTheStandalone)
{
    processor().getUserSettings().getTree().setProperty (StateIDs::activeMidiChannel, 2, nullptr);

    send (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100));
    const auto otherChannel = render (9600);
    EXPECT_TRUE (yev::test::isSilent (otherChannel.getReadPointer (0), otherChannel.getNumSamples()));
    // Ends the first note before the second is sent, so that only the note on channel 2 can
    // account for the sound measured next.
    send (juce::MidiMessage::noteOff (1, 57));

    send (juce::MidiMessage::noteOn (2, 57, (juce::uint8) 100));
    const auto chosenChannel = render (9600);
    // Measures the second half of the 9600 samples, after the start of the note.
    EXPECT_GT (yev::test::rms (chosenChannel.getReadPointer (0, 4800), 4800), 0.01f);
    // Only queued at this point, since no block is rendered after it in this test; the collector
    // keeps it until the device next runs.
    send (juce::MidiMessage::noteOff (2, 57));
}
} // namespace
