#pragma once

/*  brenvo::Wavetables: eight fixed tables of 65,536 floats for the simple
    table LFOs: one cycle each of a sine, a quarter sine, a rising ramp, a
    square, a unipolar pulse and a triangle, plus 65,536 values of white and
    of pink noise.

    The owner builds the tables in its constructor (buildAll, or only the
    tables it reads), on the constructing thread and before any audio runs;
    afterwards they are only read, so the audio thread reads them without a
    lock. Nothing here may be rebuilt while audio is running.

    The noise is the same on every build: a Mersenne Twister with its
    standard default seed feeds Gaussian values by the polar method. The pink
    filter's state carries over from one build to the next, so pink noise
    depends on how many builds ran before on the same object.

    The synthesiser's own readers (the modulators, Space's swirl) take the
    set of the process (getShared): built once, read by every instance, freed
    with the last of them.
*/

#include <memory>

namespace brenvo
{
class Wavetables
{
public:
    static constexpr int tableSize = 65536;

    Wavetables() = default;
    virtual ~Wavetables() = default;

    Wavetables (const Wavetables&) = delete;
    Wavetables& operator= (const Wavetables&) = delete;

    virtual void buildAll();
    virtual void buildNoise();
    virtual void buildSine();
    virtual void buildQuarterSine();
    virtual void buildRamp();
    virtual void buildSquare();
    virtual void buildPulse();
    void buildTriangle();

    static constexpr int getTableSize() noexcept { return tableSize; }

    /** Every table built once (buildAll on a new object), shared by every
        holder in the process and freed with the last one. The constructing
        thread of an instance, never the audio thread. */
    static std::shared_ptr<const Wavetables> getShared();

    // Null until the table has been built.
    const float* getWhiteNoiseTable() const noexcept { return whiteNoise.get(); }
    const float* getPinkNoiseTable() const noexcept { return pinkNoise.get(); }
    const float* getSineTable() const noexcept { return sine.get(); }
    const float* getQuarterSineTable() const noexcept { return quarterSine.get(); }
    const float* getRampTable() const noexcept { return ramp.get(); }
    const float* getSquareTable() const noexcept { return square.get(); }
    const float* getPulseTable() const noexcept { return pulse.get(); }
    const float* getTriangleTable() const noexcept { return triangle.get(); }

private:
    using Table = std::unique_ptr<float[]>;

    /** Frees the old table, then allocates a new one. */
    static float* rebuild (Table& table);

    struct PinkState
    {
        float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    };

    PinkState pinkState;
    Table whiteNoise, pinkNoise, sine, quarterSine, ramp, square, pulse, triangle;
};
} // namespace brenvo
