#pragma once
// A question one layer asks of another that sits above or beside it: the asking layer declares a
// provider with its name, the module that answers it and a typed default; the answering module
// installs the answer in its install(). A provider whose module is built but never installed is a
// fault the module test finds (SnvProviderRegistry_c::missing).
//
//   // playback/playback_asks.h (the asking layer)
//   inline SnvProvider_c<std::optional<qint64>()> currentSongId{"currentSongId", "library",
//       [] { return std::optional<qint64>(); }};
//   // library/library_module.cpp (the answering module)
//   PlaybackAsks::currentSongId.install([] { return PlaylistStore::to()->currentSongId(); });

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class SnvProviderBase_c
{
public:
    SnvProviderBase_c(const char *name, const char *module);
    virtual ~SnvProviderBase_c();
    SnvProviderBase_c(const SnvProviderBase_c &) = delete;
    SnvProviderBase_c &operator=(const SnvProviderBase_c &) = delete;

    QString name() const { return QString::fromLatin1(m_name); }
    // The module (src/<module>) that installs the answer.
    QString module() const { return QString::fromLatin1(m_module); }
    virtual bool installed() const = 0;
    // Tests: back to the default answer.
    virtual void reset() = 0;

private:
    const char *m_name;
    const char *m_module;
};

class SnvProviderRegistry_c
{
public:
    static const QList<SnvProviderBase_c *> &all();
    // Providers whose module is among `builtModules` but that nothing installed ("module/name").
    static QStringList missing(const QStringList &builtModules);
    // Tests: every provider back to its default.
    static void resetAll();

private:
    friend class SnvProviderBase_c;
    static QList<SnvProviderBase_c *> &list();
};

template<typename Sig>
class SnvProvider_c;

template<typename R, typename... A>
class SnvProvider_c<R(A...)> : public SnvProviderBase_c
{
public:
    using Fn = std::function<R(A...)>;

    SnvProvider_c(const char *name, const char *module, Fn fallback)
        : SnvProviderBase_c(name, module), m_fallback(std::move(fallback))
    {
    }

    R operator()(A... args) const
    {
        return m_answer ? m_answer(std::forward<A>(args)...) : m_fallback(std::forward<A>(args)...);
    }

    // The answering module's function; a later install replaces it.
    void install(Fn fn) { m_answer = std::move(fn); }
    bool installed() const override { return bool(m_answer); }
    void reset() override { m_answer = nullptr; }
    // Installs `fn` (empty: the default again) and answers the function installed before.
    Fn exchange(Fn fn) { return std::exchange(m_answer, std::move(fn)); }

private:
    Fn m_fallback;
    Fn m_answer;
};

// Tests: installs an answer for the guard's lifetime, then restores the one before.
//   SnvProviderGuard_c g(PlaybackAsks::currentSongId, [] { return std::optional<qint64>(7); });
template<typename Sig>
class SnvProviderGuard_c
{
public:
    SnvProviderGuard_c(SnvProvider_c<Sig> &p, typename SnvProvider_c<Sig>::Fn fn)
        : m_p(p), m_before(p.exchange(std::move(fn)))
    {
    }
    ~SnvProviderGuard_c() { m_p.exchange(std::move(m_before)); }
    SnvProviderGuard_c(const SnvProviderGuard_c &) = delete;
    SnvProviderGuard_c &operator=(const SnvProviderGuard_c &) = delete;

private:
    SnvProvider_c<Sig> &m_p;
    typename SnvProvider_c<Sig>::Fn m_before;
};
