#include "nowplaying/snv_audio_icon.h"

#include "core/detached_task.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "nowplaying/audio_icon.h"
#include "nowplaying/warp_icons.h"
#include "playback/audio_store.h"

#include <QPainter>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

int currentIconKey()
{
    AudioStore *a = AudioStore::to();
    return a ? a->iconKey : 0;
}

class CoverPlaceholder : public QWidget
{
public:
    CoverPlaceholder() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        p.fillRect(box, MyKit_c::themeStoreOrNull() ? MyKit_c::theme().imageStyle.backgroundColor : QColor(0x9E, 0x9E, 0x9E));
        const double inset = box.width() * 0.25;
        const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
        const QColor tint = !t || t->isLight() ? QColor(0x32, 0x3C, 0x46, 90) : QColor(255, 255, 255, 200);
        snvWarpIcon(p, box.adjusted(inset, inset, -inset, -inset), u"musicIcon"_s, tint);
    }
};

MyImageParams_c coverParams(std::optional<MySrcImage_c> src, double side, bool circle, double radius)
{
    MyImageParams_c p;
    // An absent source is an empty one of type Undefined.
    p.src = src ? std::move(src) : std::optional(MySrcImage_c(QString(), MySrcType_e::Undefined));
    p.width = side;
    p.height = side;
    p.circle = circle;
    p.borderRadius = radius;
    p.fit = Qt::KeepAspectRatioByExpanding;
    p.enableCache = true;
    p.playGif = true;
    p.clearMemoryCacheWhenDispose = false;
    p.enableImageForegroundColor = !p.src->src.isEmpty() && p.src->type() != MySrcType_e::Asset;
    p.failedBuilder = &SnvAudioIcon::defErrorBuild;
    return p;
}

} // namespace

SnvAudioIcon::SnvAudioIcon(std::optional<MySrcImage_c> src, double side, bool circle, double borderRadius, QWidget *parent)
    : MyImage(coverParams(std::move(src), side, circle, borderRadius), DeferStart_t{}, parent), m_key(currentIconKey())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    startCover();
}

SnvAudioIcon::CacheImage_c &SnvAudioIcon::cacheImageObj()
{
    static CacheImage_c cache;
    static int key = -1;
    if (key != currentIconKey()) {
        key = currentIconKey();
        cache.obj.clearValue();
        cache.hash = 0;
    }
    return cache;
}

QWidget *SnvAudioIcon::defSvgBuild() { return new CoverPlaceholder; }

QWidget *SnvAudioIcon::defErrorBuild(const std::optional<MySrcImage_c> &)
{
    AudioIcon::tryLoadIcon();
    return defSvgBuild();
}

void SnvAudioIcon::startCover()
{
    const MySrcImage_c &src = *params().src;
    if (src.src.isEmpty()) {
        showProvider(std::nullopt);
        return;
    }
    if (src.type() != MySrcType_e::Webdav) {
        showProvider(getImageProvider());
        return;
    }
    CacheImage_c &cache = cacheImageObj();
    if (cache.obj.isSet) {
        showProvider(cache.obj.value);
        return;
    }
    const size_t hash = src.hashCode();
    cache.hash = hash;
    QPointer<SnvAudioIcon> self(this);
    auto resolve = getImageProviderAsync();
    snvDetach([](QPointer<SnvAudioIcon> self, size_t hash, int key,
                 QCoro::Task<std::optional<MyImageProvider_c>> resolve) -> QCoro::Task<> {
        const std::optional<MyImageProvider_c> provider = co_await std::move(resolve);
        AudioStore *audio = AudioStore::to();
        CacheImage_c &cache = cacheImageObj();
        // Kept only while the audio store still shows the source it was resolved for.
        if (audio && audio->iconKey == key && audio->iconSrc && audio->iconSrc->hashCode() == hash && cache.hash == hash)
            cache.obj.setValue(provider);
        if (self)
            self->showProvider(provider);
    }(self, hash, m_key, std::move(resolve)),
              "SnvAudioIcon.webdav");
}
