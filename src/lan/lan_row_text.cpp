/*
 * Looks one settings row up by key, touching the database object only after isOpen and the text
 * only after both null checks.
 */
#include "lan/lan_row_text.h"

#include "data/db_managers.h"
#include "data/snv_database.h"

QCoro::Task<std::optional<QString>> lanRowText(qint64 key)
{
    if (!SnvDataBase::isOpen())
        co_return std::nullopt;
    auto get = SnvDataBase::singletion->get(key);
    const auto row = co_await std::move(get);
    if (!row || !row->info.data)
        co_return std::nullopt;
    co_return *row->info.data;
}
