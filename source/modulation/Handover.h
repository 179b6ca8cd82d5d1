#pragma once

#include <array>
#include <atomic>

namespace Modulation
{
/** Hands whole copies of a value from the message thread to the audio
    thread without either waiting for the other, and without copying on the
    audio thread: of three copies the audio thread plays from one, the
    message thread fills another, and the third lies between them.
    Publishing swaps the filled copy with the one between; taking swaps the
    played one with it when it is new. The copy the audio thread plays is
    never written by the message thread, so it is never torn.

    One thread publishes and one thread takes (the readers that share a
    Handover all take on the audio thread). */
template <typename T>
class Handover
{
public:
    /** Message thread: fill (T&) writes the new value into the free copy,
        which then becomes the one the audio thread takes next. */
    template <typename Fill>
    void publish (Fill&& fill)
    {
        fill (copies[(size_t) filling]);
        published = filling;
        filling = between.exchange (filling | fresh, std::memory_order_acq_rel) & indexMask;
    }

    /** Audio thread: true when a new copy is now the current one. */
    bool take() noexcept
    {
        if ((between.load (std::memory_order_relaxed) & fresh) == 0)
            return false;

        playing = between.exchange (playing, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    /** Audio thread: the copy it plays from, its own to change until it takes the next. */
    T& current() noexcept { return copies[(size_t) playing]; }
    const T& current() const noexcept { return copies[(size_t) playing]; }

    /** Message thread: the copy it published last (which the audio thread
        plays or takes next); before the first publish, the audio thread's. */
    const T& lastPublished() const noexcept { return copies[(size_t) published]; }

private:
    static constexpr int indexMask = 3, fresh = 4;
    std::array<T, 3> copies {};
    int playing = 0;                // audio thread
    int filling = 1;                // message thread
    int published = 0;              // message thread
    std::atomic<int> between { 2 }; // index, and `fresh` while not yet taken
};
} // namespace Modulation
