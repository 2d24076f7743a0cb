/*
 * Connects the four style types to their settings rows. Reading builds one batch with an entry per
 * supplied handler, each parsing its row's text into a style; writing passes the new text together
 * with the default text, which tells the database layer when to remove the row.
 */
#include "overlay/lyric_style_rows.h"

#include "data/snv_database.h"

namespace {
template<typename Style>
void addReader(SnvParseBatch &batch, qint64 key, const std::function<void(const Style &)> &handler)
{
    // An empty std::function throws when called, so a style without a handler gets no entry.
    if (!handler)
        return;
    // The handler is captured by copy, so the entry stays valid after the caller's Handlers object
    // is gone.
    batch.append({key, SnvParseEntity_c([handler](const SingletionEntityDB *row) {
                      if (const std::optional<QString> text = SnvParse_c::valueOf(row))
                          handler(Style::fromJsonStr(*text));
                  })});
}
} // namespace

// The texts are taken by value so that the coroutine frame owns them: save passes temporaries that
// are destroyed when it returns, possibly before the task finishes.
QCoro::Task<qint64> MyLyricStyleRows_c::saveText(qint64 key, QString text, QString defaultText)
{
    SnvSetSingleOptions options;
    options.removeData = SnvSingleValue(defaultText);
    co_return co_await SnvDataBase::setSingle(SnvSingleValue(text), key, options);
}

SnvParseBatch MyLyricStyleRows_c::readBatch(const Handlers &handlers)
{
    SnvParseBatch batch;
    addReader<MyLyricDesktopStyle_c>(batch, desktopKey, handlers.desktop);
    addReader<MyLyricStatuBarStyle_c>(batch, statuBarKey, handlers.statuBar);
    addReader<MyLyricBarrageStyle_c>(batch, barrageKey, handlers.barrage);
    addReader<MyLyricScrollStyle_c>(batch, scrollKey, handlers.scroll);
    return batch;
}
