/*
 * Packs PNG pictures of an icon into ICO and ICNS containers, wholly in memory. Both writers copy
 * the picture bytes unchanged in the caller's order, but ICO puts a directory of offsets first
 * while ICNS gives each picture its own tagged header. A size the format cannot hold throws, so no
 * partial container is returned.
 */
#include "IconContainers.h"

#include <stdexcept>

namespace render
{
namespace
{
const char* icnsTypeFor (int size)
{
    switch (size)
    {
        case 16:   return "icp4";
        case 32:   return "icp5";
        case 64:   return "icp6";
        case 128:  return "ic07";
        case 256:  return "ic08";
        case 512:  return "ic09";
        case 1024: return "ic10";
        default:   throw std::runtime_error ("an icns file has no PNG element of size " + std::to_string (size));
    }
}
} // namespace

juce::MemoryBlock writeIco (const std::vector<IconPicture>& pictures)
{
    juce::MemoryOutputStream out;
    out.writeShort (0);                            // reserved
    out.writeShort (1);                            // an icon, not a cursor
    out.writeShort ((short) pictures.size());

    // The directory, then the pictures in its order.
    auto offset = 6 + 16 * (int) pictures.size();

    for (const auto& picture : pictures)
    {
        if (picture.size < 1 || picture.size > 256)
            throw std::runtime_error ("an ico file has no picture of size " + std::to_string (picture.size));

        // The side has one byte, so 256 does not fit and is stored as 0.
        const auto side = (char) (picture.size == 256 ? 0 : picture.size);
        out.writeByte (side);                      // width
        out.writeByte (side);                      // height
        out.writeByte (0);                         // no palette
        out.writeByte (0);                         // reserved
        out.writeShort (1);                        // colour planes
        out.writeShort (32);                       // bits per pixel
        out.writeInt ((int) picture.png.getSize());
        out.writeInt (offset);
        // Offsets count from the start of the file: with two pictures the first lies at 6 + 32 =
        // 38, and if it takes 1000 bytes the second lies at 1038.
        offset += (int) picture.png.getSize();
    }

    for (const auto& picture : pictures)
        out.write (picture.png.getData(), picture.png.getSize());

    return out.getMemoryBlock();
}

juce::MemoryBlock writeIcns (const std::vector<IconPicture>& pictures)
{
    // Gathered apart because the file header comes first and needs their total length.
    juce::MemoryOutputStream elements;

    for (const auto& picture : pictures)
    {
        elements.write (icnsTypeFor (picture.size), 4);
        // The length includes this element's own 8 header bytes.
        elements.writeIntBigEndian (8 + (int) picture.png.getSize());
        elements.write (picture.png.getData(), picture.png.getSize());
    }

    juce::MemoryOutputStream out;
    out.write ("icns", 4);
    out.writeIntBigEndian (8 + (int) elements.getDataSize());
    out.write (elements.getData(), elements.getDataSize());
    return out.getMemoryBlock();
}
} // namespace render
