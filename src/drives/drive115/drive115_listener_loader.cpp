#include "drives/drive115/drive115_listener_loader.h"

#include "drives/drive115/drive115_folder_list.h"

using namespace Qt::StringLiterals;

namespace {

QString drive115BindingFileId(const JsonNode_c &item)
{
    const JsonNode_c *v = item.find(u"file_id"_s);
    if (!v || v->isNull())
        return QString();
    return v->isString() ? v->toString() : v->toJsonText();
}

} // namespace

QCoro::Task<std::optional<QList<SongEntity_c>>> Drive115ListenerLoader_c::load(SongListenerBase_c binding,
                                                                              SongListenerBase_c::CancelFlag cancel)
{
    Q_UNUSED(cancel);
    if (!binding.listData || binding.listData->isEmpty())
        co_return std::nullopt;
    QList<MyDirPtr> folders;
    for (const SongListenerBase_c::Item &item : *binding.listData)
        folders << MyDirEntity_c::make(item ? drive115BindingFileId(*item) : QString(), QString(), MyDirType_e::Dir);
    auto ctrl = MyDirCtrl::make({});
    auto walk = Drive115FolderList::cLoadAllInnerDir(ctrl, folders);
    const OutDriveFolderList::FolderSongs found = co_await std::move(walk);
    co_return found.first.value_or(QList<SongEntity_c>());
}

void Drive115ListenerLoader_c::install()
{
    SongListenerBase_c::registerLoader(kind, [](SongListenerBase_c b, SongListenerBase_c::CancelFlag cancel) {
        return load(std::move(b), std::move(cancel));
    });
}
