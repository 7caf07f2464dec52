#pragma once

#include <mutex>

namespace corvana {

// A non-owning delegate pointer that may be replaced from any thread. Events are delivered
// under the slot's lock, so once set() returns the old delegate receives nothing more and
// may be destroyed. A delegate may replace itself from inside an event.
template <typename Delegate>
class BleDelegateSlot {
public:
    void set(Delegate* delegate)
    {
        std::scoped_lock lock(m_mutex);
        m_delegate = delegate;
    }

    // Clears the slot only while it still points at the given delegate.
    void clearIf(const Delegate* delegate)
    {
        std::scoped_lock lock(m_mutex);
        if (m_delegate == delegate)
            m_delegate = nullptr;
    }

    Delegate* get() const
    {
        std::scoped_lock lock(m_mutex);
        return m_delegate;
    }

    template <typename Event>
    void deliver(Event&& event) const
    {
        std::scoped_lock lock(m_mutex);
        if (m_delegate)
            event(*m_delegate);
    }

private:
    mutable std::recursive_mutex m_mutex;
    Delegate* m_delegate = nullptr;
};

} // namespace corvana
