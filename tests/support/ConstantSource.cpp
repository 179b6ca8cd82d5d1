#include "support/ConstantSource.h"

#include <array>
#include <map>

#include "modulation/StreamSource.h"

namespace yev::test
{
void setConstantSourceValue (Modulation::Slot& slot, int voice, float value)
{
    constexpr int blockSize = 64;

    // One held stream per macro source; the sources outlive nothing here, so
    // a reused address simply takes over its entry.
    static std::map<const Modulation::Source*, std::array<float, blockSize / 32>> heldStreams;

    slot.setSourceType (Modulation::macroKind);
    auto* macro = static_cast<Modulation::Macro*> (slot.getSourceList (Modulation::macroKind)[voice]);

    auto& stream = heldStreams[macro];
    stream.fill (value);

    macro->prepare (48000.0f, blockSize);
    macro->setStream (0, stream.data());
    macro->process (0, blockSize);
}
} // namespace yev::test
