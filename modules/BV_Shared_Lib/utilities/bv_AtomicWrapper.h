#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

namespace brenvo
{
/** A copyable atomic value, used as the value type of juce::CachedValue so
    that settings bound to a tree ("mpe", "activeMidiChannel") are written on
    the message thread and read on the audio thread without a lock. */
template <typename T>
struct AtomicWrapper
{
    AtomicWrapper() = default;

    template <typename Other>
    AtomicWrapper (const Other& other) : value (static_cast<T> (other)) {}

    AtomicWrapper (const AtomicWrapper& other) : value (other.value.load()) {}

    AtomicWrapper& operator= (const AtomicWrapper& other) noexcept
    {
        value.store (other.value.load());
        return *this;
    }

    bool operator== (const AtomicWrapper& other) const noexcept { return value.load() == other.value.load(); }
    bool operator!= (const AtomicWrapper& other) const noexcept { return ! operator== (other); }

    operator T() const noexcept { return value.load(); }

    std::atomic<T> value { T() };
};
} // namespace brenvo

namespace juce
{
template <typename T>
struct VariantConverter<brenvo::AtomicWrapper<T>>
{
    static brenvo::AtomicWrapper<T> fromVar (const var& v) { return brenvo::AtomicWrapper<T> (static_cast<T> (v)); }
    static var toVar (const brenvo::AtomicWrapper<T>& w) { return var (static_cast<T> (w)); }
};
} // namespace juce
