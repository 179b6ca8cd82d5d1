#pragma once

#include <memory>
#include <utility>

/*  A by-value handle to an object shared by several owners: copies share
    the one object, and dereferencing gives the object. The browser classes
    pass the alert manager this way; underneath it is the std::shared_ptr
    the editor panel, frame and footer hold, so both kinds of owner keep
    the same manager alive.

    Copies of one handle share one slot: reset on any of them points every
    copy at the new object (the browser hands its panels copies of its
    handle, and the editor later gives it the editor's alert manager). A
    handle made from a std::shared_ptr starts a slot of its own. Thread
    safety is that of std::shared_ptr; reset belongs to the thread that
    uses the object. */
namespace brenvo
{
template <typename T>
class SharedPointerHandle
{
public:
    SharedPointerHandle() = default;
    SharedPointerHandle (std::shared_ptr<T> object)
        : slot (std::make_shared<std::shared_ptr<T>> (std::move (object)))
    {
    }

    /** A new object shared from now on. */
    template <typename... Args>
    static SharedPointerHandle make (Args&&... args)
    {
        return SharedPointerHandle (std::make_shared<T> (std::forward<Args> (args)...));
    }

    /** Points this handle and every copy of it at another object. */
    void reset (std::shared_ptr<T> object)
    {
        if (slot == nullptr)
            slot = std::make_shared<std::shared_ptr<T>> (std::move (object));
        else
            *slot = std::move (object);
    }

    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    T* get() const noexcept { return slot != nullptr ? slot->get() : nullptr; }
    explicit operator bool() const noexcept { return get() != nullptr; }

    /** The shared pointer underneath, for owners that hold one. */
    std::shared_ptr<T> getSharedPointer() const noexcept { return slot != nullptr ? *slot : std::shared_ptr<T>(); }
    operator std::shared_ptr<T>() const noexcept { return getSharedPointer(); }

    bool operator== (const SharedPointerHandle& other) const noexcept { return get() == other.get(); }
    bool operator!= (const SharedPointerHandle& other) const noexcept { return get() != other.get(); }

private:
    std::shared_ptr<std::shared_ptr<T>> slot;
};
} // namespace brenvo
