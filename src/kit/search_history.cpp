/*
 * Keeps a keyword list in memory, oldest first, and mirrors it to one settings row whose order
 * depends on the key. Loading parses the row into that order and then replays the keywords added
 * meanwhile; adding changes the list, notifies its watchers and then writes the whole row again.
 * The coroutines hold a shared pointer to the history across their waits, so it must be owned by a
 * shared_ptr.
 */
#include "kit/search_history.h"

#include "core/logger.h"
#include "core/system/app_hooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QStringList searchHistoryReversed(const QStringList &list)
{
    QStringList out;
    out.reserve(list.size());
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        out << *it;
    return out;
}

} // namespace

QStringList MySearchHistory::newestFirst() const { return searchHistoryReversed(list.value()); }

QStringList MySearchHistory::parseRow(const std::optional<QString> &row, RowOrder_e order)
{
    if (!row)
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(row->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        Loggerzq::to().severe(LogzqItem(u"json 解析错误"_s, QStringList{error.errorString()}));
        return {};
    }
    if (!doc.isArray())
        return {};
    QStringList all;
    for (const QJsonValue &v : doc.array()) {
        // Values that are not strings are kept as their text, so a stored 12 becomes "12", while
        // null gives an empty text and is left out.
        const QString text = v.isString() ? v.toString() : v.toVariant().toString();
        if (!text.isEmpty())
            all << text;
    }
    // The newest keywords stand at the front of such a row, so the first 10 are kept and then
    // turned round to oldest first.
    if (order == RowOrder_e::NewestFirst)
        return searchHistoryReversed(all.mid(0, keepCount));
    // Here the newest stand at the end: of 12 keywords the first 2 are skipped. With 4 the
    // difference is -6, which max() raises to 0.
    return all.mid(std::max<qsizetype>(0, all.size() - keepCount));
}

QString MySearchHistory::rowText(const QStringList &list, RowOrder_e order)
{
    const QStringList stored = order == RowOrder_e::NewestFirst ? searchHistoryReversed(list) : list;
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(stored)).toJson(QJsonDocument::Compact));
}

QStringList MySearchHistory::added(QStringList list, const QString &keyword)
{
    if (keyword.isEmpty() || (!list.isEmpty() && list.last() == keyword))
        return list;
    // Adding "a" to [a, b, c] gives [b, c, a]. Just the first earlier copy is removed, so a list
    // without duplicates stays without them.
    const qsizetype earlier = list.indexOf(keyword);
    if (earlier >= 0)
        list.removeAt(earlier);
    list.append(keyword);
    return list;
}

// The newest-first rows never hold more than keepCount keywords.
QStringList MySearchHistory::kept(QStringList list) const
{
    // Trims from the front, where the oldest are: 11 keywords lose the first one. Lists of the
    // other row order pass unchanged.
    if (rowOrder(key) == RowOrder_e::NewestFirst && list.size() > keepCount)
        list = list.mid(list.size() - keepCount);
    return list;
}

QCoro::Task<> MySearchHistory::loadHistorySearchList()
{
    auto self = shared_from_this(); // the row read may outlive its view
    m_loading = true;
    auto read = AppHooks_c::current().readSettingRow(key);
    const std::optional<QString> row = co_await std::move(read);
    QStringList loaded = parseRow(row, rowOrder(key));
    m_loading = false;
    m_loaded = true;
    // Taken out in one step before the replay, so no keyword is applied twice. They are added in
    // the order they came, each as the newest so far.
    const QStringList pending = std::exchange(m_pending, {});
    for (const QString &k : pending)
        loaded = kept(added(loaded, k));
    list.notify(loaded);
    // A plain load writes nothing, so a stored row longer than 10 stays as it is until the next
    // change.
    if (!pending.isEmpty()) {
        auto writing = write();
        co_await std::move(writing);
    }
}

QCoro::Task<> MySearchHistory::add(QString keyword)
{
    auto self = shared_from_this();
    if (m_loading && !m_loaded) {
        if (!keyword.isEmpty())
            m_pending << keyword;
        co_return;
    }
    const QStringList next = kept(added(list.value(), keyword));
    // An empty keyword or a repeat of the newest leaves the list equal, so neither watchers nor
    // the settings row are touched.
    if (next == list.value())
        co_return;
    list.notify(next);
    auto writing = write();
    co_await std::move(writing);
}

QCoro::Task<> MySearchHistory::clear()
{
    auto self = shared_from_this();
    // Keywords waiting for a running load are dropped too, or the end of that load would add them
    // back.
    m_pending.clear();
    list.notify(QStringList());
    auto writing = AppHooks_c::current().writeSettingRow(key, std::nullopt);
    co_await std::move(writing);
}

QCoro::Task<> MySearchHistory::write()
{
    auto writing = AppHooks_c::current().writeSettingRow(key, rowText(list.value(), rowOrder(key)));
    co_await std::move(writing);
}
