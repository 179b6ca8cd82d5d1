#pragma once

#include <array>
#include <cstddef>

/** The product's fixed musical names: MIDI note names, the arpeggiator's
    scale names and masks, and the names of tempo-synced lengths.

    Every table is a compile-time constant, so any thread (the audio thread
    included) may read them at any time, also while other globals are still
    being constructed, and no lookup allocates. Texts come back as plain C
    strings; wrap them in juce::String where a String is wanted. */

/** Pitch-class names, index = note mod 12 (also the roots of the scales). */
inline constexpr std::array<const char*, 12> pitchClassNames {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
};

/** Names of the nine rows of scaleMasks, in row order. */
inline constexpr std::array<const char*, 9> scaleTypeNames {
    "Major", "Harmonic", "Melodic", "Natural", "Aeolian", "Dorian", "Ionian", "Mixolydian", "Phrygian"
};

/** scaleMasks[row][pitch class from the root]: 1 where the pitch class
    belongs to the scale. Every row contains its root, so snapping a note to
    a scale always finds one within six semitones. */
inline constexpr std::array<std::array<int, 12>, 9> scaleMasks { {
    { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 }, // Major
    { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1 }, // Harmonic
    { 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1 }, // Melodic
    { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0 }, // Natural
    { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0 }, // Aeolian
    { 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0 }, // Dorian
    { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 }, // Ionian
    { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0 }, // Mixolydian
    { 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0 }, // Phrygian
} };

namespace musical_tables_detail
{
    constexpr std::size_t appendText (char* destination, std::size_t position, const char* text)
    {
        while (*text != '\0')
            destination[position++] = *text++;

        return position;
    }
} // namespace musical_tables_detail

/** MIDI note number (0-127) -> name: pitch class and octave note / 12 - 2,
    so 0 is "C-2", 60 "C3" and 127 "G8". */
class NoteNameTable
{
public:
    static constexpr int numNotes = 128;

    constexpr NoteNameTable()
        : texts {}
    {
        for (int note = 0; note < numNotes; ++note)
        {
            auto* text = texts[static_cast<std::size_t> (note)].data();
            auto position = musical_tables_detail::appendText (text, 0, pitchClassNames[static_cast<std::size_t> (note % 12)]);
            const int octave = note / 12 - 2;

            if (octave < 0)
                text[position++] = '-';

            text[position] = static_cast<char> ('0' + (octave < 0 ? -octave : octave));
        }
    }

    /** The note's name, or nullptr for a number outside 0-127 (no entry). */
    constexpr const char* find (int note) const noexcept
    {
        return contains (note) ? texts[static_cast<std::size_t> (note)].data() : nullptr;
    }

    constexpr bool contains (int note) const noexcept { return note >= 0 && note < numNotes; }
    constexpr int size() const noexcept { return numNotes; }

private:
    std::array<std::array<char, 5>, numNotes> texts;
};

inline constexpr NoteNameTable noteNames;

/** "Arp Scale" value (0-108) -> name: 0 is "Off", 1 + 12 x row + root is the
    root's pitch-class name, a space and the row's scale name ("C Major",
    "C# Major", ... "B Phrygian"). */
class ScaleNameTable
{
public:
    static constexpr int numScales = 1 + 12 * static_cast<int> (scaleTypeNames.size());

    constexpr ScaleNameTable()
        : texts {}
    {
        musical_tables_detail::appendText (texts[0].data(), 0, "Off");

        for (std::size_t row = 0; row < scaleTypeNames.size(); ++row)
        {
            for (std::size_t root = 0; root < pitchClassNames.size(); ++root)
            {
                auto* text = texts[1 + 12 * row + root].data();
                auto position = musical_tables_detail::appendText (text, 0, pitchClassNames[root]);
                text[position++] = ' ';
                musical_tables_detail::appendText (text, position, scaleTypeNames[row]);
            }
        }
    }

    /** The name of a scale value; an empty text for a value outside 0-108. */
    constexpr const char* operator[] (int value) const noexcept
    {
        return value >= 0 && value < numScales ? texts[static_cast<std::size_t> (value)].data() : "";
    }

    constexpr int size() const noexcept { return numScales; }

private:
    // The longest name, "A# Mixolydian", has 13 characters.
    std::array<std::array<char, 16>, numScales> texts;
};

inline constexpr ScaleNameTable scaleNames;

/** A length in quarter notes (1 = "1/4") and its name. */
struct DivisionName
{
    float beats;
    const char* name;
};

/** Names of tempo-synced lengths, held in ascending order of beats. Keys are
    compared exactly: the thirds and the sixth are the floats nearest to the
    quotients (1.3333334, 0.6666667, 0.33333334, 0.16666667), the same floats
    the division tables hold, so a table value always finds its name. */
template <std::size_t N>
class DivisionNameTable
{
public:
    constexpr explicit DivisionNameTable (const std::array<DivisionName, N>& ascendingEntries)
        : entries (ascendingEntries)
    {
    }

    constexpr const DivisionName* begin() const noexcept { return entries.data(); }
    constexpr const DivisionName* end() const noexcept { return entries.data() + N; }
    constexpr std::size_t size() const noexcept { return N; }

    /** The entry whose key equals beats exactly, or end(). */
    constexpr const DivisionName* find (float beats) const noexcept
    {
        for (const auto& entry : entries)
            if (entry.beats == beats)
                return &entry;

        return end();
    }

    constexpr bool contains (float beats) const noexcept { return find (beats) != end(); }

    /** The name for exactly these beats, or nullptr when there is none. */
    constexpr const char* getName (float beats) const noexcept
    {
        const auto* entry = find (beats);
        return entry != end() ? entry->name : nullptr;
    }

    constexpr bool isAscending() const noexcept
    {
        for (std::size_t i = 1; i < N; ++i)
            if (! (entries[i - 1].beats < entries[i].beats))
                return false;

        return true;
    }

private:
    std::array<DivisionName, N> entries;
};

/** The 24 names of the LFO and noise-LFO rate divisions; its keys are exactly
    the values of the rate table. */
inline constexpr DivisionNameTable<24> rateDivisionNames { std::array<DivisionName, 24> { {
    { static_cast<float> (1.0 / 128.0), "1/512" },
    { static_cast<float> (1.0 / 64.0), "1/256" },
    { static_cast<float> (1.0 / 32.0), "1/128" },
    { static_cast<float> (1.0 / 16.0), "1/64" },
    { static_cast<float> (1.0 / 8.0), "1/32" },
    { static_cast<float> (1.0 / 6.0), "1/16T" },
    { static_cast<float> (1.0 / 4.0), "1/16" },
    { static_cast<float> (1.0 / 3.0), "1/8T" },
    { static_cast<float> (3.0 / 8.0), "1/16D" },
    { static_cast<float> (1.0 / 2.0), "1/8" },
    { static_cast<float> (2.0 / 3.0), "1/4T" },
    { static_cast<float> (3.0 / 4.0), "1/8D" },
    { 1.0f, "1/4" },
    { static_cast<float> (4.0 / 3.0), "1/2T" },
    { 1.5f, "1/4D" },
    { 2.0f, "1/2" },
    { 3.0f, "1/2D" },
    { 4.0f, "1/1" },
    { 8.0f, "2/1" },
    { 16.0f, "4/1" },
    { 24.0f, "6/1" },
    { 32.0f, "8/1" },
    { 48.0f, "12/1" },
    { 64.0f, "16/1" },
} } };

/** The 29 names of time divisions: every rate name plus the dotted 1/32
    (0.1875), 5/4, 1/1D, 7/4 and 3/1 lengths. */
inline constexpr DivisionNameTable<29> timeDivisionNames { std::array<DivisionName, 29> { {
    { static_cast<float> (1.0 / 128.0), "1/512" },
    { static_cast<float> (1.0 / 64.0), "1/256" },
    { static_cast<float> (1.0 / 32.0), "1/128" },
    { static_cast<float> (1.0 / 16.0), "1/64" },
    { static_cast<float> (1.0 / 8.0), "1/32" },
    { static_cast<float> (1.0 / 6.0), "1/16T" },
    { static_cast<float> (3.0 / 16.0), "1/32D" },
    { static_cast<float> (1.0 / 4.0), "1/16" },
    { static_cast<float> (1.0 / 3.0), "1/8T" },
    { static_cast<float> (3.0 / 8.0), "1/16D" },
    { static_cast<float> (1.0 / 2.0), "1/8" },
    { static_cast<float> (2.0 / 3.0), "1/4T" },
    { static_cast<float> (3.0 / 4.0), "1/8D" },
    { 1.0f, "1/4" },
    { static_cast<float> (4.0 / 3.0), "1/2T" },
    { 1.5f, "1/4D" },
    { 2.0f, "1/2" },
    { 3.0f, "1/2D" },
    { 4.0f, "1/1" },
    { 5.0f, "5/4" },
    { 6.0f, "1/1D" },
    { 7.0f, "7/4" },
    { 8.0f, "2/1" },
    { 12.0f, "3/1" },
    { 16.0f, "4/1" },
    { 24.0f, "6/1" },
    { 32.0f, "8/1" },
    { 48.0f, "12/1" },
    { 64.0f, "16/1" },
} } };

static_assert (rateDivisionNames.isAscending() && timeDivisionNames.isAscending(),
               "division names are walked in ascending order of beats");
