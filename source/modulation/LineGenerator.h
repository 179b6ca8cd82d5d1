#pragma once

/*  LineGenerator: a drawn line of breakpoints, each with a curve for the
    segment that starts at it, kept as a "LineGenerator" ValueTree and rendered
    into a table of 2048 values covering x = 0 up to just below x = 1.

    Every modulation slot owns two: the shape its LFOs play and the response
    curve of its note and controller sources. The line editor writes straight
    into the tree; the LFO shape picker saves the tree as a shape file and
    loads one back with copyFrom.

    Threads
    -------
    The tree, the listener list and the pending flags belong to the thread
    that edits the tree (the message thread in practice: editor edits, patch
    loads, shape loads). Every change of the tree renders a whole new table on
    that thread, swaps it in under `lock` and then tells the listeners on the
    same thread. Only the pointer swap happens under the lock, so a reader
    that holds the lock while it copies can never see a half-written table.

    Readers on the message thread take the table like this:

        const juce::SpinLock::ScopedLockType sl (line.getLock());
        read line.getTable()->getBuffer().getReadPointer (0), 2048 values

    The audio thread never touches the table or the lock: the LFO readers
    copy each render into copies of their own on the rendering thread, and
    the audio thread takes the newest over without waiting
    (LineGenerator::Oscillator). The old table is released outside the
    lock, so a reader never frees it.

    The bipolar flag is atomic so that any thread may read it. It serves the
    line's display only: the LFOs play a line bipolar from their Polarity
    parameter, read at every chunk on the audio thread, so a bipolar LFO
    plays bipolar whether an editor is open or not.
*/

#include <atomic>
#include <cstdint>

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include "dsp/ReferenceCountedBuffer.h"

/** Keys of a line tree, which is also the whole content of a shape file. */
namespace LineGeneratorIDs
{
inline const juce::Identifier lineGenerator { "LineGenerator" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier point { "Point" };
inline const juce::Identifier x { "x" };
inline const juce::Identifier y { "y" };
inline const juce::Identifier power { "power" };

/** The name of a line that was not loaded from a shape file. */
inline const juce::String defaultName { "Load Shape Preset" };
} // namespace LineGeneratorIDs

class LineGenerator : private juce::ValueTree::Listener
{
public:
    static constexpr int tableSize = 2048;

    /** Curves with a smaller magnitude than this are drawn straight. */
    static constexpr float straightPowerLimit = 0.01f;

    /** The most points a shape file may hold (one per table step) and the
        largest curve power it may use. */
    static constexpr int maxShapeFilePoints = tableSize;
    static constexpr double maxShapeFilePower = 20.0;

    /** Told after every render and after a polarity change, on the thread
        that changed the line. Audio-side readers must not wait here. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void lineChanged() = 0;
        virtual void polarityChanged (bool isBipolar) = 0;
    };

    /** The readers that play the table on the audio thread (an LFO's looping
        oscillator and its one-shot envelope). Declared here so that they can
        be defined with the LFOs. */
    class Oscillator;
    class Envelope;

    LineGenerator();
    ~LineGenerator() override;

    /** The live tree; editors attach to it. */
    juce::ValueTree& getValueTree() noexcept { return tree; }
    juce::ValueTree getValueTree() const noexcept { return tree; }

    /** Appends a "Point" child; the line is re-sorted by x and rendered. */
    void addPoint (float x, float y, float power);

    /** Removes the point if it is a child of this line; nothing otherwise. */
    void removePoint (const juce::ValueTree& point);

    /** Sets a point's "x" and "y" together and renders once (two property
        changes would render twice, once with a half-moved point). The other
        listeners of the tree hear both changes. Nothing happens when the
        point is not a child of this line. Does not re-sort: the caller keeps
        the point between its neighbours. */
    void movePoint (const juce::ValueTree& point, float x, float y);

    // Preset shapes: all points are replaced by straight segments.
    void setTriangle();
    void setRamp();
    void setLinear();
    void setLinearWithMidpoint();

    /** Replaces the line's properties and points by those of source (no undo). */
    void copyFrom (const juce::ValueTree& source);

    /** The rendered table: valid only while the caller holds getLock(). */
    ReferenceCountedBuffer* getTable() const noexcept { return renderedTable.get(); }

    /** Which render getTable() holds (1 for the first, counting up): valid
        only while the caller holds getLock(). Readers that share one copy of
        the table copy a render once between them. */
    std::uint32_t getRenderNumber() const noexcept { return renderNumber; }
    juce::SpinLock& getLock() noexcept { return lock; }

    /** Adding a listener twice does nothing; removal is safe during a call. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Delivers pending notifications: lineChanged, then polarityChanged. */
    void notifyListeners();

    /** Any thread: grows once every listener has heard of a line change,
        so a reader that finds it as before has heard of none since. */
    std::uint32_t getLineChangesAnnounced() const noexcept { return lineChangesAnnounced.load (std::memory_order_acquire); }

    /** Whether the line is shown as -1..1 (the LFO panel follows its Polarity
        parameter with it); every listener hears of it. The sound does not
        depend on it. */
    void setBipolar (bool shouldBeBipolar);
    bool isBipolar() const noexcept { return bipolar.load(); }

    /** Marks a line change and a polarity change as due, so that listeners
        registered since the last render hear of both at the next notifyListeners. */
    void markAllPending() noexcept;

    /** The curve law of one segment: t when |p| < 0.01, else
        (exp(t p) - 1) / (exp(p) - 1), in single precision. */
    static float curve (float t, float power) noexcept;

    //==============================================================================
    // Shape files: one "LineGenerator" element with its "Point" children.

    /** Writes the line as XML, named after the file (its name without
        extension). The file is written beside the target and renamed over
        it; only then does the line take the new name. On false nothing has
        changed: neither an existing file nor the line's name. */
    bool saveToFile (const juce::File& file);

    /** True for an existing file that parses as XML whose root is a valid line. */
    static bool isValidShapeFile (const juce::File& file);

    /** The picker's name for isValidShapeFile. */
    static bool isValidFile (const juce::File& file) { return isValidShapeFile (file); }

    /** Type "LineGenerator", a "name" property and 2 to maxShapeFilePoints
        children, each a "Point" whose x and y are finite numbers in 0..1 and
        whose power is one in -maxShapeFilePower..maxShapeFilePower. Shape
        files are outside input; a line tree of a patch is read leniently. */
    static bool isValidLineTree (const juce::ValueTree& lineTree);

    /** The line tree of a valid shape file, or an invalid tree. Never throws. */
    static juce::ValueTree readShapeFile (const juce::File& file);

    /** "LFO Shape Presets" in the shared product folder, its "User" subfolder
        (where users save) and the default file offered there. */
    static juce::File getShapePresetFolder();
    static juce::File getUserShapePresetFolder();
    static juce::File getDefaultUserShapeFile();

private:
    void setPoints (std::initializer_list<std::pair<float, float>> points);
    void sortPoints();
    void render();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;

    juce::SpinLock lock;
    ReferenceCountedBuffer::Ptr renderedTable;   // swapped under lock
    std::uint32_t renderNumber = 0;              // moves with it
    juce::ValueTree tree;
    std::atomic<bool> bipolar { false };

    // Owned by the thread that edits the tree.
    bool linePending = true;
    bool polarityPending = true;
    std::atomic<std::uint32_t> lineChangesAnnounced { 0 };
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineGenerator)
};
