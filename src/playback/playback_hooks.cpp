#include "playback/playback_hooks.h"

#include "core/system/app_hooks.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
PlaybackHooks_c *g_installed = nullptr;
} // namespace

QCoro::Task<PlaybackUrlAnswer_c> PlaybackHooks_c::mediaSrcToUrl(MySrc_c src)
{
    Q_UNUSED(src);
    co_return PlaybackUrlAnswer_c{};
}

QCoro::Task<std::optional<QString>> PlaybackHooks_c::lanParseSrc(MySrc_c src)
{
    Q_UNUSED(src);
    co_return std::nullopt;
}

QCoro::Task<PlaybackHeaders> PlaybackHooks_c::requestHeaders(MySrc_c src, QString url)
{
    Q_UNUSED(src);
    Q_UNUSED(url);
    co_return PlaybackHeaders{};
}

bool PlaybackHooks_c::isFileVideo(const QString &fileName) const
{
    static const QStringList videoExt{u"mp4"_s, u"mkv"_s, u"webm"_s, u"avi"_s, u"mov"_s, u"flv"_s,
                                      u"wmv"_s, u"m4v"_s, u"ts"_s, u"3gp"_s, u"mpg"_s, u"mpeg"_s};
    return videoExt.contains(QFileInfo(fileName).suffix().toLower());
}

void PlaybackHooks_c::showToast(const QString &text)
{
    if (!text.isEmpty())
        AppHooks_c::current().showEasyToast(text);
}

PlaybackHooks_c &PlaybackHooks_c::current()
{
    static PlaybackHooks_c defaults;
    return g_installed ? *g_installed : defaults;
}

void PlaybackHooks_c::install(PlaybackHooks_c *hooks)
{
    g_installed = hooks;
}
