#pragma once

#include <juce_core/juce_core.h>

/*  Layout of a paged data archive ("data.cpt5", "data2.cpt5"), shared by the
    reader and our own writer. All integers are unsigned little-endian, all
    offsets absolute.

        page 0      flag byte (1 = pages from 1 on are enciphered), seed (4 bytes),
                    the rest unused; page 0 itself is always plain
        4096        magic 0xF00B04FF, major (2), minor (2), size (4)
        4108        "INFO", info length L (4), info text
        4116 + L    "IDX!", unused (4), entry count N (4), N index entries:
                    directory flag (2), name length n (4), name, data offset (4),
                    data size (4), id (4), parent id (4)

    The header and index are read in pages of the file's own 4096-byte grid;
    an entry's data is read in 4096-byte pages counted from its own offset, so
    a writer enciphers each entry from its offset on.
*/
namespace brenvo::bvl::cpt
{
inline constexpr int pageSize = 4096;
inline constexpr juce::uint32 magic = 0xF00B04FFu;
inline constexpr juce::uint16 majorVersion = 5;
inline constexpr juce::uint16 minorVersion = 0;

inline constexpr juce::int64 flagOffset = 0;
inline constexpr juce::int64 seedOffset = 1;
inline constexpr juce::int64 magicOffset = 4096;
inline constexpr juce::int64 versionOffset = 4100;
inline constexpr juce::int64 sizeOffset = 4104;
inline constexpr juce::int64 infoTagOffset = 4108;
inline constexpr juce::int64 infoLengthOffset = 4112;
inline constexpr juce::int64 infoTextOffset = 4116;

/** Bytes of the "IDX!" chunk before its first entry: tag, unused word, count. */
inline constexpr juce::int64 indexHeaderSize = 12;

/** Bytes of an index entry besides its name. */
inline constexpr juce::int64 entryFixedSize = 22;

inline constexpr juce::uint8 encipheredFlag = 1;

inline constexpr char infoTag[4] = { 'I', 'N', 'F', 'O' };
inline constexpr char indexTag[4] = { 'I', 'D', 'X', '!' };
} // namespace brenvo::bvl::cpt
