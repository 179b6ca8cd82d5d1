/*
 * Keeps controller mappings in a ValueTree and turns each change into data the audio thread can
 * read. Edits only touch the tree; its listener callbacks then rebuild the route snapshot and the
 * locked state copy and tell the registered listeners, so undo and redo take the same path as
 * direct edits. In the other direction, captured controller numbers travel through a FIFO to
 * learnCC, which edits the tree again. The learning flag decides which of the two audio entry
 * points does anything.
 */
#include "bv_MidiCCManager.h"

#include <algorithm>

#include "ksv/bv_GzipValueTree.h"
#include "utilities/bv_ApproxEqual.h"
#include "utilities/bv_ProcessorParameter.h"
#include "utilities/bv_SafeNumbers.h"

namespace brenvo
{
namespace
{
    /** A mapping's controller as stored (files and host state hold any
        text there): 0-127, or -1, which matches no controller. */
    int controllerOf (const juce::ValueTree& mapping)
    {
        return readIndex (mapping.getProperty (MidiCCManager::ccProp), 128, -1);
    }
} // namespace

// These names are matched against stored data: with another midiCCType, for example, the
// constructor would not find the mappings in an existing properties file.
const juce::Identifier MidiCCManager::midiCCType { "MIDICC" };
const juce::Identifier MidiCCManager::mappingType { "MAPPING" };
const juce::Identifier MidiCCManager::layoutsType { "CCLayouts" };
const juce::Identifier MidiCCManager::instrumentProp { "instrument" };
const juce::Identifier MidiCCManager::nameProp { "name" };
const juce::Identifier MidiCCManager::learnProp { "learn" };
const juce::Identifier MidiCCManager::paramProp { "param" };
const juce::Identifier MidiCCManager::idProp { "id" };
const juce::Identifier MidiCCManager::ccProp { "cc" };

const juce::String MidiCCManager::instrumentName { "YEV" };
const juce::String MidiCCManager::layoutExtension { ".bvcc" };

const juce::String MidiCCManager::invalidMappingFileMessage { "Invalid mapping file." };
const juce::String MidiCCManager::importFailedMessage { "Failed to import file." };
const juce::String MidiCCManager::saveFailedMessage { "Failed to save file." };

MidiCCManager::MidiCCManager (juce::AudioProcessorValueTreeState& state, const juce::String& defaultTarget)
    : valueTreeState (&state),
      undoManager (state.undoManager)
{
    // The tree is filled before the listener is attached, so no callback fires and the first
    // snapshot and state copy are made by hand.
    resetMappingTree (defaultTarget);
    midiCC.addListener (this);
    mappingsChanged();
}

MidiCCManager::MidiCCManager (juce::AudioProcessorValueTreeState& state, const juce::File& propertiesFile,
                              const juce::String& defaultTarget)
    : MidiCCManager (state, defaultTarget)
{
    if (propertiesFile.existsAsFile())
    {
        const auto props = readValueTreeFromGzipFile (propertiesFile);

        if (const auto stored = props.getChildWithName (midiCCType); stored.isValid())
        {
            // Nobody listens yet; the mappings are published once below.
            midiCC.removeListener (this);
            midiCC.copyPropertiesAndChildrenFrom (stored, nullptr);
            midiCC.addListener (this);
        }
    }

    rescanCCLayouts();
    // The stored properties have replaced those set by the first constructor, so the instrument is
    // written again and a learn flag saved as on is cleared. The atomic is already false, so the
    // property callback sees no switch and leaves the shared tick alone.
    midiCC.setProperty (instrumentProp, instrumentName, nullptr);
    midiCC.setProperty (learnProp, false, nullptr);
    learning.store (false);
    mappingsChanged();
}

MidiCCManager::~MidiCCManager()
{
    // Leaving the tick and the tree first means no callback can publish or free a snapshot during
    // the teardown below.
    sharedTick->remove (*this);
    midiCC.removeListener (this);

    // No audio block runs any more: everything can go.
    delete liveSnapshot.exchange (nullptr);
    retiredSnapshots.clear();
}

void MidiCCManager::resetMappingTree (const juce::String& defaultTarget)
{
    midiCC.setProperty (instrumentProp, instrumentName, nullptr);
    midiCC.setProperty (learnProp, false, nullptr);
    midiCC.setProperty (paramProp, defaultTarget, nullptr);
}

//==============================================================================
void MidiCCManager::setLearning (bool shouldLearn)
{
    undoManager->beginNewTransaction();
    // Only the property is set here; valueTreePropertyChanged does the actual switch. As the
    // change goes through the undo manager, undoing it switches learn mode back.
    midiCC.setProperty (learnProp, shouldLearn, undoManager);
}

void MidiCCManager::setLearnTarget (const juce::String& id)
{
    // Set without the undo manager, so choosing a target adds no undo step.
    midiCC.setProperty (paramProp, id, nullptr);
}

bool MidiCCManager::isLearnTarget (const juce::String& id) const
{
    return midiCC.getProperty (paramProp).toString() == id;
}

void MidiCCManager::learnCC (int cc)
{
    undoManager->beginNewTransaction();
    const auto target = midiCC.getProperty (paramProp).toString();

    // One child per target: an existing mapping is changed in place and reported as
    // mappingChanged, not as a removal and an addition.
    if (auto existing = midiCC.getChildWithProperty (idProp, target); existing.isValid())
    {
        existing.setProperty (ccProp, cc, undoManager);
        return;
    }

    juce::ValueTree mapping (mappingType);
    // Filled before it is appended, so valueTreeChildAdded already sees both id and cc. The
    // properties need no undo entries, since undoing the append removes the whole child.
    mapping.setProperty (idProp, target, nullptr);
    mapping.setProperty (ccProp, cc, nullptr);
    midiCC.appendChild (mapping, undoManager);
}

void MidiCCManager::removeMapping (const juce::String& id)
{
    undoManager->beginNewTransaction();

    if (auto existing = midiCC.getChildWithProperty (idProp, id); existing.isValid())
        midiCC.removeChild (existing, undoManager);
}

void MidiCCManager::clearMappings()
{
    undoManager->beginNewTransaction();
    // The children go one at a time, each with its own removal callback, but all within one
    // transaction, so a single undo brings them back.
    midiCC.removeAllChildren (undoManager);
}

int MidiCCManager::getCCForParameter (const juce::String& id) const
{
    // The result is -1 both without a mapping and with a stored controller outside 0-127.
    if (const auto existing = midiCC.getChildWithProperty (idProp, id); existing.isValid())
        return controllerOf (existing);

    return -1;
}

juce::ValueTree MidiCCManager::createStateCopy() const
{
    // A ValueTree is a handle to shared data, so the deep copy has to be made while the lock is
    // held.
    const juce::ScopedLock sl (stateCopyLock);
    return stateCopy.createCopy();
}

void MidiCCManager::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
}

//==============================================================================
void MidiCCManager::learnModeSwitched (bool nowLearning)
{
    // Whatever was captured before belongs to no learn session.
    discardCapturedControllers();
    // The flag goes up after the FIFO is emptied, so nothing from this session is lost. When
    // switching off, a block may still add a controller after the discard; the next switch on
    // removes it.
    learning.store (nowLearning, std::memory_order_release);

    if (nowLearning)
        sharedTick->add (*this);
    else
        sharedTick->remove (*this);

    listeners.call ([nowLearning] (Listener& l) { l.learnModeChanged (nowLearning); });
}

void MidiCCManager::discardCapturedControllers()
{
    // The consumer side may always empty the FIFO, even while the audio
    // thread writes to it.
    const auto ready = learnFifo.getNumReady();
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    learnFifo.prepareToRead (ready, start1, size1, start2, size2);
    learnFifo.finishedRead (size1 + size2);
}

bool MidiCCManager::takeLearnedControllers()
{
    // Done before the learning test, so a call outside learn mode still frees snapshots.
    freeRetiredSnapshots();

    if (! isLearning())
        return false;

    const auto ready = learnFifo.getNumReady();

    if (ready == 0)
        return false;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The waiting numbers may wrap around the end of the array, hence two ranges: with the read
    // position at 1022 and 4 ready, they are 1022-1023 and 0-1.
    learnFifo.prepareToRead (ready, start1, size1, start2, size2);

    // Copied out first: learnCC notifies listeners, which may do anything.
    std::array<juce::uint8, learnFifoSize> taken;
    int count = 0;

    for (int i = 0; i < size1; ++i)
        taken[(size_t) count++] = learnedControllers[(size_t) (start1 + i)];
    for (int i = 0; i < size2; ++i)
        taken[(size_t) count++] = learnedControllers[(size_t) (start2 + i)];

    learnFifo.finishedRead (size1 + size2);

    // Each number is its own undo transaction. If 7 and then 74 were captured, the target ends on
    // 74 and one undo returns it to 7.
    for (int i = 0; i < count; ++i)
        learnCC (taken[(size_t) i]);

    return count > 0;
}

//==============================================================================
void MidiCCManager::processMidi (const juce::MidiBuffer& midi) noexcept
{
    if (! isLearning())
        return;

    for (const auto metadata : midi)
    {
        // A controller byte with its top bit set is no controller: masking
        // it would learn another one.
        if (metadata.numBytes < 3 || (metadata.data[0] & 0xF0) != 0xB0 || metadata.data[1] > 0x7F)
            continue;

        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        learnFifo.prepareToWrite (1, start1, size1, start2, size2);

        // A full FIFO drops the controller; the timer empties it every tick.
        if (size1 == 0)
            continue;

        // The byte must be in place before finishedWrite, which makes it visible to the reading
        // thread.
        learnedControllers[(size_t) start1] = metadata.data[1];
        learnFifo.finishedWrite (1);
    }
}

// Calls must not overlap: the epoch's odd or even state can describe only one read at a time, and
// a second open read would make it look idle.
void MidiCCManager::handleControllerMessage (int channel, int cc, int value) noexcept
{
    juce::ignoreUnused (channel);

    if (isLearning() || cc < 0 || cc > 127 || value < 0 || value > 127)
        return;

    // Odd while a read runs: the message thread frees a replaced snapshot
    // only after the epoch has moved past such a read.
    readEpoch.fetch_add (1);

    // Loaded only after the epoch has turned odd. The message thread swaps the pointer first and
    // reads the epoch second, so a read that got the old pointer is seen as running.
    if (const auto* snapshot = liveSnapshot.load())
    {
        const auto v = (float) value / 127.0f;

        for (const auto& route : snapshot->routes)
        {
            if (route.cc != cc)
                continue;

            // A locked parameter ignores the value, so its listeners must not
            // hear it either. Locks change without the mappings changing,
            // hence checked here.
            if (route.lock != nullptr && route.lock->isLocked())
                continue;

            float newValue = v;

            // A toggle switches between 63 (off) and 64 (on). For a bipolar range, 64 / 127 is
            // about 0.504, so the middle controller value is set to exactly 0.5 to reach the
            // centre.
            if (route.kind == Kind::toggle)
                newValue = value > 63 ? 1.0f : 0.0f;
            else if (route.kind == Kind::bipolar && value == 64)
                newValue = 0.5f;

            route.parameter->setValue (newValue);
            route.parameter->sendValueChangedMessageToListeners (newValue);
        }
    }

    // Even again, and only after the last use of the snapshot, which includes the listener calls
    // in the loop.
    readEpoch.fetch_add (1);
}

//==============================================================================
void MidiCCManager::mappingsChanged()
{
    publishSnapshot();

    const juce::ScopedLock sl (stateCopyLock);
    stateCopy = midiCC.createCopy();
}

// Builds the routes from the tree, swaps them in and either frees the old snapshot at once or
// parks it until the running read has ended.
void MidiCCManager::publishSnapshot()
{
    auto next = std::make_unique<Snapshot>();
    next->routes.reserve ((size_t) midiCC.getNumChildren());

    for (const auto& child : midiCC)
    {
        auto* parameter = valueTreeState->getParameter (child.getProperty (idProp).toString());

        // Ids that name no parameter (other controls) have nothing to move
        // on the audio side.
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        auto kind = Kind::plain;

        // A range of 0 to 1 in steps of 1 is a toggle; one symmetrical around zero, such as -12 to
        // 12, is bipolar.
        if (approximatelyEqual (range.interval, 1.0f) && approximatelyEqual (range.start, 0.0f)
            && approximatelyEqual (range.end, 1.0f))
            kind = Kind::toggle;
        else if (approximatelyEqual (range.start + range.end, 0.0f))
            kind = Kind::bipolar;

        // The cast gives null for a parameter that is not a ProcessorParameterBase, and the audio
        // side then skips the lock test.
        next->routes.push_back ({ controllerOf (child), parameter,
                                  dynamic_cast<const ProcessorParameterBase*> (parameter), kind });
    }

    std::unique_ptr<Snapshot> previous (liveSnapshot.exchange (next.release()));
    freeRetiredSnapshots();

    if (previous == nullptr)
        return;

    // Must follow the exchange. At epoch 6 no read is open, and a later one gets the new pointer,
    // so the old snapshot is freed on return. At epoch 7 a read may hold it, so it is kept
    // together with the 7.
    const auto epoch = readEpoch.load();

    if ((epoch & 1u) == 0)
        return; // no read in progress: nobody can hold it

    retiredSnapshots.emplace_back (std::move (previous), epoch);
}

void MidiCCManager::freeRetiredSnapshots()
{
    // Entries are stored with an odd epoch, so any other value means that read has finished.
    // Testing for inequality instead of greater-than also holds when the counter wraps to 0.
    const auto epoch = readEpoch.load();

    retiredSnapshots.erase (std::remove_if (retiredSnapshots.begin(), retiredSnapshots.end(),
                                            [epoch] (const auto& entry) { return entry.second != epoch; }),
                            retiredSnapshots.end());
}

//==============================================================================
void MidiCCManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == midiCC)
    {
        if (property == learnProp)
        {
            const bool nowLearning = (bool) midiCC.getProperty (learnProp);

            // Compared with the atomic so that a write which changes nothing does not restart the
            // session and discard captured controllers.
            if (nowLearning != isLearning())
                learnModeSwitched (nowLearning);
        }
        else if (property == paramProp)
        {
            const auto target = midiCC.getProperty (paramProp).toString();
            listeners.call ([&target] (Listener& l) { l.learnTargetChanged (target); });
        }

        // Properties of the root do not affect the routes, so only the state copy is renewed and
        // the snapshot stays.
        const juce::ScopedLock sl (stateCopyLock);
        stateCopy = midiCC.createCopy();
        return;
    }

    if (tree.getParent() != midiCC)
        return;

    // Published before the listeners are called, so the audio side already follows the new mapping
    // when they react.
    mappingsChanged();

    if (property == ccProp)
    {
        const auto id = tree.getProperty (idProp).toString();
        const auto cc = controllerOf (tree);
        listeners.call ([&id, cc] (Listener& l) { l.mappingChanged (id, cc); });
    }
}

void MidiCCManager::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent != midiCC)
        return;

    mappingsChanged();

    const auto id = child.getProperty (idProp).toString();
    const auto cc = controllerOf (child);
    listeners.call ([&id, cc] (Listener& l) { l.mappingAdded (id, cc); });
}

void MidiCCManager::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (parent != midiCC)
        return;

    mappingsChanged();

    // The child has left the tree but keeps its properties, so its id can still be read.
    const auto id = child.getProperty (idProp).toString();
    listeners.call ([&id] (Listener& l) { l.mappingRemoved (id); });
}

void MidiCCManager::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    // Routes are applied in child order and the state copy keeps that order, so both are rebuilt;
    // no listener call is needed, as no mapping changed.
    if (parent == midiCC)
        mappingsChanged();
}

void MidiCCManager::valueTreeRedirected (juce::ValueTree&)
{
    // Called when midiCC is made to refer to another tree, where any mapping may differ.
    mappingsChanged();
}
} // namespace brenvo
