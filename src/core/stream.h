#pragma once
// The observable value Streamzq_c and the numbered callback set Sourcezq_c.
//
//   Streamzq_c<int> volume(50, /*checkModify=*/true);
//   StreamzqSubscription_c sub = volume.addListener([](const int &v, std::optional<bool> modified) {
//       ...
//   });                                  // `sub` removes the listener when it is destroyed
//   volume.notify(60);
//
// Listener callbacks run synchronously, in the order they were added. An exception thrown by a
// callback is caught, logged ("MyStream.notify Error") and the pass goes on.

#include "core/logger.h"

#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QObject;

template<typename T>
class Streamzq_c;

namespace streamzq_detail {
// Text of the exception in flight, for the logs.
inline QString currentErrorText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
inline void logCaught(const char *prefix)
{
    Loggerzq::to().severe(LogzqItem(QString::fromUtf8(prefix), QStringList{currentErrorText()}));
}
} // namespace streamzq_detail

// One listener of a stream. Owned by the stream (shared with whoever holds the handle).
template<typename T>
class StreamzqListener_c
{
public:
    using Callback = std::function<void(const T &value, std::optional<bool> modified)>;
    using HasModify = std::function<std::optional<bool>(const T &oldValue, const T &newValue)>;

    int id = 0;
    Callback callback;
    HasModify hasModify;
    bool onlyNotifyWhenModify = true;
    Streamzq_c<T> *stream = nullptr; // cleared when the stream goes away

    // Removes the listener from its stream; answers what removeListener answers.
    bool dispose()
    {
        if (!stream)
            return false;
        return stream->removeListener(this);
    }
};

// A move-only handle that disposes a listener when destroyed (or on reset()).
class StreamzqSubscription_c
{
public:
    StreamzqSubscription_c() = default;
    template<typename T>
    StreamzqSubscription_c(std::shared_ptr<StreamzqListener_c<T>> listener) // NOLINT: implicit on purpose
    {
        if (!listener)
            return;
        std::weak_ptr<StreamzqListener_c<T>> weak = listener;
        m_dispose = [weak] {
            if (auto l = weak.lock())
                l->dispose();
        };
    }
    // A handle that runs `dispose` once when destroyed or reset.
    static StreamzqSubscription_c fromDispose(std::function<void()> dispose)
    {
        StreamzqSubscription_c s;
        s.m_dispose = std::move(dispose);
        return s;
    }
    StreamzqSubscription_c(StreamzqSubscription_c &&o) noexcept : m_dispose(std::move(o.m_dispose))
    {
        o.m_dispose = nullptr;
    }
    StreamzqSubscription_c &operator=(StreamzqSubscription_c &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_dispose = std::move(o.m_dispose);
            o.m_dispose = nullptr;
        }
        return *this;
    }
    StreamzqSubscription_c(const StreamzqSubscription_c &) = delete;
    StreamzqSubscription_c &operator=(const StreamzqSubscription_c &) = delete;
    ~StreamzqSubscription_c() { reset(); }

    void reset()
    {
        if (m_dispose) {
            auto d = std::move(m_dispose);
            m_dispose = nullptr;
            d();
        }
    }
    bool isActive() const { return bool(m_dispose); }

    // Keeps `sub` until `owner` is destroyed: for a widget's subscription that no member holds.
    static void keepWhileAlive(QObject *owner, StreamzqSubscription_c sub);

private:
    std::function<void()> m_dispose;
};

// A group of subscriptions that dies with its owner (a page, a controller, a store).
class StreamzqSubscriptions_c
{
public:
    StreamzqSubscriptions_c &operator<<(StreamzqSubscription_c &&s)
    {
        m_subs.push_back(std::move(s));
        return *this;
    }
    void clear() { m_subs.clear(); }
    size_t size() const { return m_subs.size(); }

private:
    std::vector<StreamzqSubscription_c> m_subs;
};

template<typename T>
class Streamzq_c
{
public:
    using Listener = StreamzqListener_c<T>;
    using ListenerPtr = std::shared_ptr<Listener>;
    using Callback = typename Listener::Callback;
    using HasModify = typename Listener::HasModify;

    explicit Streamzq_c(T value = T{}, bool checkModify = false)
        : checkModify(checkModify), m_value(std::move(value))
    {
    }

    // The named constructor `listener`: each callback becomes a listener with
    // onlyNotifyWhenModify true and no hasModify. The listeners live as long as the stream.
    static std::unique_ptr<Streamzq_c> listener(T value, bool checkModify,
                                                const std::vector<Callback> &onActiveFunList)
    {
        auto s = std::make_unique<Streamzq_c>(std::move(value), checkModify);
        for (const auto &cb : onActiveFunList)
            s->addListener(cb);
        return s;
    }

    ~Streamzq_c()
    {
        for (auto &l : m_listeners)
            l->stream = nullptr;
    }

    Streamzq_c(const Streamzq_c &) = delete;
    Streamzq_c &operator=(const Streamzq_c &) = delete;

    const T &value() const { return m_value; }
    void setValue(T v) { notify(std::move(v)); }
    bool notified() const { return m_notified; }
    int listenerCount() const { return int(m_listeners.size()); }

    // When true, notify works out the modified flag with the value type's equality.
    bool checkModify = false;

    void notify(T newValue, std::optional<bool> in_modify = std::nullopt)
    {
        m_notified = true;
        std::optional<bool> shared;
        if (in_modify) {
            shared = in_modify;
        } else if (checkModify) {
            if constexpr (std::equality_comparable<T>)
                shared = !(m_value == newValue);
        }
        T oldValue = std::move(m_value);
        m_value = std::move(newValue);

        Pass pass(this);
        for (; pass.index < m_listeners.size(); ++pass.index) {
            ListenerPtr l = m_listeners[pass.index]; // keep it alive through its own callback
            std::optional<bool> modified;
            if (in_modify) {
                modified = in_modify;
            } else {
                std::optional<bool> own;
                if (l->hasModify)
                    own = l->hasModify(oldValue, m_value);
                modified = own ? own : shared;
            }
            if (modified.has_value() && !*modified && l->onlyNotifyWhenModify)
                continue;
            call(*l, modified);
        }
    }

    // Calls every listener again with the current value and `hasModify` as the flag, no skipping.
    void reflush(bool hasModify = false)
    {
        m_notified = true;
        Pass pass(this);
        for (; pass.index < m_listeners.size(); ++pass.index) {
            ListenerPtr l = m_listeners[pass.index];
            call(*l, hasModify);
        }
    }

    ListenerPtr addListener(Callback callback, HasModify hasModify = nullptr,
                            bool onlyNotifyWhenModify = true)
    {
        auto l = std::make_shared<Listener>();
        l->id = m_nextId++;
        l->callback = std::move(callback);
        l->hasModify = std::move(hasModify);
        l->onlyNotifyWhenModify = onlyNotifyWhenModify;
        l->stream = this;
        m_listeners.push_back(l);
        return l;
    }

    // A listener that only wants the value; the handle removes it when destroyed.
    [[nodiscard]] StreamzqSubscription_c watch(std::function<void(const T &)> callback,
                                               bool onlyNotifyWhenModify = true)
    {
        return addListener([cb = std::move(callback)](const T &v, std::optional<bool>) { cb(v); },
                           nullptr, onlyNotifyWhenModify);
    }

    // Removes the listener with the id of `listener`; false for null or an unknown id.
    bool removeListener(const Listener *listener)
    {
        if (!listener)
            return false;
        const int id = listener->id;
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            const int cur = m_listeners[i]->id;
            if (cur == id) {
                m_listeners[i]->stream = nullptr;
                m_listeners.erase(m_listeners.begin() + std::ptrdiff_t(i));
                // Keep running passes on the listener that followed the removed one.
                for (Pass *p = m_passes; p; p = p->outer) {
                    if (i <= p->index && p->index != size_t(-1)) {
                        if (p->index == 0)
                            p->index = size_t(-1); // ++ wraps to 0
                        else
                            --p->index;
                    }
                }
                return true;
            }
            if (cur > id)
                return false;
        }
        return false;
    }
    bool removeListener(const ListenerPtr &listener) { return removeListener(listener.get()); }

private:
    struct Pass
    {
        explicit Pass(Streamzq_c *s) : stream(s), outer(s->m_passes) { s->m_passes = this; }
        ~Pass() { stream->m_passes = outer; }
        Streamzq_c *stream;
        Pass *outer;
        size_t index = 0;
    };

    void call(Listener &l, std::optional<bool> modified)
    {
        if (!l.callback)
            return;
        try {
            l.callback(m_value, modified);
        } catch (...) {
            streamzq_detail::logCaught("MyStream.notify Error");
        }
    }

    int m_nextId = 1;
    bool m_notified = false;
    T m_value;
    std::vector<ListenerPtr> m_listeners;
    Pass *m_passes = nullptr;
};

// A stream of no value (rebuild events and the like).
using StreamzqVoid_c = Streamzq_c<std::monostate>;

// A numbered set of callbacks, in insertion order.
template<typename F>
class Sourcezq_c
{
public:
    int add(F callback)
    {
        const int id = m_nextId++;
        m_data.emplace(id, std::move(callback));
        return id;
    }
    void remove(std::optional<int> id)
    {
        if (id)
            m_data.erase(*id);
    }
    void clear() { m_data.clear(); }
    // Ids grow, so the map's order is insertion order.
    const std::map<int, F> &data() const { return m_data; }
    int nextId() const { return m_nextId; }

private:
    int m_nextId = 1;
    std::map<int, F> m_data;
};
