#pragma once

#include <memory>
#include <utility>

/*  A by-value handle to an object shared by several owners: copies share
    the one object, and dereferencing gives the object. The browser classes
    pass the alert manager this way; underneath it is the std::shared_ptr
    the editor panel, frame and footer hold, so both kinds of owner keep
    the same manager alive. Thread safety is that of std::shared_ptr. */
namespace brenvo
{
template <typename T>
class SharedPointerHandle
{
public:
    SharedPointerHandle() = default;
    SharedPointerHandle (std::shared_ptr<T> object) noexcept : shared (std::move (object)) {}

    /** A new object shared from now on. */
    template <typename... Args>
    static SharedPointerHandle make (Args&&... args)
    {
        return SharedPointerHandle (std::make_shared<T> (std::forward<Args> (args)...));
    }

    T* operator->() const noexcept { return shared.get(); }
    T& operator*() const noexcept { return *shared; }
    T* get() const noexcept { return shared.get(); }
    explicit operator bool() const noexcept { return shared != nullptr; }

    /** The shared pointer underneath, for owners that hold one. */
    const std::shared_ptr<T>& getSharedPointer() const noexcept { return shared; }
    operator std::shared_ptr<T>() const noexcept { return shared; }

    bool operator== (const SharedPointerHandle& other) const noexcept { return shared == other.shared; }
    bool operator!= (const SharedPointerHandle& other) const noexcept { return shared != other.shared; }

private:
    std::shared_ptr<T> shared;
};
} // namespace brenvo
