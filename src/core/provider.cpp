/*
 * Keeps one process-wide list of provider objects, which add themselves on construction and remove
 * themselves on destruction; the registry's queries walk that list.
 */
#include "core/provider.h"

SnvProviderBase_c::SnvProviderBase_c(const char *name, const char *module) : m_name(name), m_module(module)
{
    SnvProviderRegistry_c::list().append(this);
}

SnvProviderBase_c::~SnvProviderBase_c()
{
    SnvProviderRegistry_c::list().removeAll(this);
}

QList<SnvProviderBase_c *> &SnvProviderRegistry_c::list()
{
    // Built during the first provider's constructor at the latest, so static providers can
    // register in any initialization order and the list outlives them at exit.
    static QList<SnvProviderBase_c *> providers;
    return providers;
}

const QList<SnvProviderBase_c *> &SnvProviderRegistry_c::all()
{
    return list();
}

QStringList SnvProviderRegistry_c::missing(const QStringList &builtModules)
{
    QStringList out;
    for (const SnvProviderBase_c *p : list()) {
        if (builtModules.contains(p->module()) && !p->installed())
            out << p->module() + u'/' + p->name();
    }
    return out;
}

void SnvProviderRegistry_c::resetAll()
{
    for (SnvProviderBase_c *p : list())
        p->reset();
}
