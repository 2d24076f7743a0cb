/*
 * Implements two publishing forms, one for a model and one for a song. The text inputs work on
 * holders the page keeps, while pictures are uploaded as soon as they are picked and refresh()
 * rebuilds the pickers from the result. The publish button runs applyInputs(), which carries the
 * holders into the model or song; then a sheet shows JSON, and its confirm runs
 * publishConfirmed(), which posts a copy. A page may be destroyed while a coroutine waits, so
 * callbacks and coroutines hold a QPointer and check it before touching the page again.
 */
#include "orvex/orvex_add_pages.h"

#include "account/account_form_bits.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/text/string_util.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "lists/song_name_analyse.h"
#include "lyricstore/lyric_bottomsheet.h"
#include "orvex/orvex_calls.h"
#include "playback/media_coder.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"
#include "shell/image_crop_codec.h"
#include "shell/my_image.h"
#include "shell/snv_route.h"

#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace {

QWidget *orvexInput(const MyTextHolder &value, const QString &label, const QString &objectName, int maxLines = 1)
{
    MyInputParams p;
    p.value = value;
    p.label = label;
    p.maxLines = maxLines;
    auto *input = new MyInput(p, std::nullopt, true);
    input->setObjectName(objectName);
    return input;
}

// The private file the picker writes the picked picture to.
QCoro::Task<std::optional<QString>> orvexPickerPath()
{
    co_return SrcStore::getSaveToPrivateDirectoryFilePath(u"localPlaylistIcon-"_s +
                                                          QString::number(QDateTime::currentMSecsSinceEpoch() * 1000));
}

// The bytes of a picked picture: those handed over, else the saved file's.
std::optional<QByteArray> orvexPickedBytes(const std::optional<MySrcImage_c> &src, const std::optional<QByteArray> &bytes)
{
    // An empty array counts as not handed over and falls through to the saved file.
    if (bytes && !bytes->isEmpty())
        return bytes;
    if (!src || src->src.isEmpty())
        return std::nullopt;
    QFile f(src->src);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// An image control with a picker of the given aspect ratio; `onPicked` gets the picture's bytes.
// A picture at its design size, or narrower in a narrower column with the same proportions.
class OrvexPickerBox_c : public QWidget
{
public:
    // m_w is at least 1 because heightForWidth divides by it.
    OrvexPickerBox_c(QWidget *image, double w, double h) : m_image(image), m_w(std::max(1.0, w)), m_h(h)
    {
        image->setParent(this);
        // The picture takes the place this box gives it, not its own design size.
        image->setMinimumSize(0, 0);
        image->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return QSize(int(m_w), int(m_h)); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    bool hasHeightForWidth() const override { return true; }
    // Does not grow past the design width: with m_w 1024 and m_h 512, a width of 600 gives 300 and
    // a width of 2000 gives 512.
    int heightForWidth(int width) const override { return int(std::min<double>(width, m_w) * m_h / m_w); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int w = int(std::min<double>(width(), m_w));
        m_image->setGeometry((width() - w) / 2, 0, w, heightForWidth(w));
    }

private:
    QWidget *m_image;
    double m_w, m_h;
};

// w and h are design units. r() turns them into the size on screen, while the picker's ratio comes
// from the plain numbers: 1024 by 512 gives 2, 512 by 512 gives 1.
QWidget *orvexImagePicker(const std::optional<MySrcImage_c> &src, double w, double h, const QString &objectName,
                          std::function<void(QByteArray)> onPicked)
{
    MyImageParams_c p;
    p.src = src.value_or(MySrcImage_c());
    p.width = r(w);
    p.height = r(h);
    p.borderRadius = r(25);
    p.showDefStyle = true;
    p.pickerRatio = w / h;
    p.pickerSavePath = [] { return orvexPickerPath(); };
    p.onImagePicker = [onPicked](std::optional<MySrcImage_c> s, std::optional<QByteArray> b) {
        if (const std::optional<QByteArray> bytes = orvexPickedBytes(s, b))
            onPicked(*bytes);
    };
    auto *img = new MyImage(p);
    img->setObjectName(objectName);
    return new OrvexPickerBox_c(img, r(w), r(h));
}

// takeAt() hands the layout item to the caller, which has to delete it; that does not delete the
// item's widget. The widget goes through deleteLater() because a refresh can come out of a
// callback of the very picker being removed, which must stay alive until that callback has
// returned.
void orvexClearLayout(QLayout *lay)
{
    while (QLayoutItem *it = lay->takeAt(0)) {
        if (QWidget *w = it->widget())
            w->deleteLater();
        delete it;
    }
}

// Drops the bool of publish, since the sheet's confirm callback takes a task without a value.
// publish is a by-value parameter, so it lives in this coroutine's frame until the awaited task
// has ended.
QCoro::Task<> orvexRunPublish(std::function<QCoro::Task<bool>()> publish)
{
    auto run = publish();
    co_await std::move(run);
}

// The sheet that shows `json` and publishes on confirm.
QCoro::Task<> orvexConfirmSheet(QString json, std::function<QCoro::Task<bool>()> publish)
{
    MyBottomSheetOptions_c o;
    o.onConfirmAsync = [publish]() { return orvexRunPublish(publish); };
    auto sheet = MyPopup::showBottomSheet(
        [json]() -> QWidget * {
            auto *t = new MyTextMain(json);
            t->setObjectName(u"orvexConfirmJson"_s);
            t->maxLines = 0;
            t->elide = false;
            t->align = Qt::AlignCenter;
            auto *box = new QWidget();
            auto *v = new QVBoxLayout(box);
            v->setContentsMargins(int(r(50)), int(r(20)), int(r(50)), int(r(20)));
            v->addWidget(t);
            return box;
        },
        u"确认"_s, o);
    co_await std::move(sheet);
}

// busy is shared with the page and given to the button as its loading state.
QWidget *orvexPublishBtn(std::shared_ptr<MyRxObj_c<bool>> busy, std::function<QCoro::Task<>()> action)
{
    MyBtnParams p;
    p.text = u" 添加 "_s;
    p.isLoading = std::move(busy);
    p.onAsyncTap = std::move(action);
    auto *btn = MyBtn::loading(p);
    btn->setObjectName(u"orvexPublishBtn"_s);
    auto *row = new QWidget();
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, int(r(30)), 0, int(r(60)));
    h->addStretch(1);
    h->addWidget(btn);
    h->addStretch(1);
    return row;
}

// Tells a number from no number, which the bare conversion's 0 would not: "180000" gives 180000
// and "0" gives 0, while an empty text or "3:20" gives nullopt.
std::optional<qint64> orvexParseInt(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString orvexTrim(const MyTextHolder &t) { return StringUtilzq_c::removeBetweenSpace(*t); }

// The result is nullopt both when the compression fails, in which case nothing is uploaded, and
// when the upload itself yields nothing; the callers do not tell the two apart.
QCoro::Task<std::optional<MySrcImage_c>> orvexCompressUpload(QByteArray bytes, int side)
{
    auto compress = MyMediaCoder_c::compressIconAsync(bytes, side);
    const std::optional<QByteArray> small = co_await std::move(compress);
    if (!small)
        co_return std::nullopt;
    auto upload = MyImage::uploadImage(*small);
    co_return co_await std::move(upload);
}

// The lyric picked in the chooser becomes the song's.
QCoro::Task<void> orvexLyricChosen(QPointer<OrvexAiAddSongPage> page, MySrc_c chosen)
{
    // The page can be gone by the time a lyric is chosen; closeTop() below runs either way.
    if (page) {
        page->song.lyric = chosen;
        page->refresh();
    }
    MyPopup::closeTop();
    co_return;
}

} // namespace

// ---- model

OrvexAiAddModelPage::OrvexAiAddModelPage(std::optional<OrvexAIModel_c> edit, QWidget *parent)
    : QWidget(parent), model(edit.value_or(OrvexAIModel_c(-1)))
{
    setObjectName(u"OrvexAiAddModelPage"_s);
    // Fills the holders before the inputs over them are built. viewImg is kept beside the model
    // until applyInputs() writes it back.
    if (edit) {
        *name = model.name;
        *depict = model.depict;
        *own = model.own;
        *viewText = model.viewText().value_or(QString());
        viewImg = model.viewImg();
    }
    auto *images = new QWidget();
    m_images = new QVBoxLayout(images);
    m_images->setContentsMargins(0, 0, 0, 0);
    m_images->setSpacing(int(r(30)));
    QWidget *inputs = accountColumn({orvexInput(name, u"[name] 名称"_s, u"orvexNameInput"_s),
                                     orvexInput(depict, u"[depict] 描述"_s, u"orvexDepictInput"_s),
                                     orvexInput(own, u"[own]"_s, u"orvexOwnInput"_s),
                                     orvexInput(viewText, u"[viewText]"_s, u"orvexViewTextInput"_s)},
                                    20);
    QPointer<OrvexAiAddModelPage> self(this);
    // The lambda is not a coroutine itself: it returns the page's task, or for a destroyed page
    // one that finishes at once, so the button has a task to await in both cases.
    QWidget *btn = orvexPublishBtn(busy, [self]() -> QCoro::Task<> {
        return self ? self->doAddModel() : []() -> QCoro::Task<> { co_return; }();
    });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(accountFormPage(u"发布OrvexAI模型"_s, {new MySettingContentBlock(images), new MySettingContentBlock(inputs), btn}));
    refresh();
}

// Rebuilds both pickers from model.icon and viewImg, so a change of either shows after the next
// call. The text inputs are not touched and keep what was typed.
void OrvexAiAddModelPage::refresh()
{
    if (!m_images)
        return;
    orvexClearLayout(m_images);
    QPointer<OrvexAiAddModelPage> self(this);
    m_images->addWidget(orvexImagePicker(model.icon, 512, 512, u"orvexModelIcon"_s, [self](QByteArray b) {
                            if (self)
                                snvDetach(self->onIconPicked(std::move(b)), "OrvexAiAddModelPage.icon");
                        }),
                        0, Qt::AlignHCenter);
    m_images->addWidget(orvexImagePicker(viewImg, 1024, 512, u"orvexModelBanner"_s, [self](QByteArray b) {
                            if (self)
                                snvDetach(self->onBannerPicked(std::move(b)), "OrvexAiAddModelPage.banner");
                        }),
                        0, Qt::AlignHCenter);
}

QCoro::Task<> OrvexAiAddModelPage::onIconPicked(QByteArray bytes)
{
    QPointer<OrvexAiAddModelPage> self(this);
    // Uploads two sizes one after the other from the same bytes, which the coroutine's frame
    // holds. The page is not needed for that, so one check after the last await is enough.
    auto large = orvexCompressUpload(bytes, 512);
    const std::optional<MySrcImage_c> icon = co_await std::move(large);
    auto small = orvexCompressUpload(bytes, 96);
    const std::optional<MySrcImage_c> icon96 = co_await std::move(small);
    if (!self)
        co_return;
    model.icon = icon;
    model.icon_96 = icon96;
    refresh();
}

// The largest 2:1 area that fits: 1920x1080 gives 1920x960, limited by the width, and 3000x1000
// gives 2000x1000, limited by the height. A picture one pixel wide gives 0x0, which processBanner
// turns down.
QSize OrvexAiAddModelPage::bannerCropSize(QSize picture)
{
    const int h = std::min(picture.width() / 2, picture.height());
    return QSize(2 * h, h);
}

// Cuts the middle 2:1 area out of each frame, shrinks it to 1024x512 if it is larger and encodes
// the result. Runs on a worker thread, so it must keep to its argument and not touch the page or
// its widgets.
std::optional<QByteArray> OrvexAiAddModelPage::processBanner(const QByteArray &bytes)
{
    SnvImageFrames_c frames = SnvImageCrop_c::decode(bytes);
    if (frames.frames.isEmpty() || frames.frames.first().isNull())
        return std::nullopt;
    const QSize size = frames.frames.first().size();
    const QSize crop = bannerCropSize(size);
    if (crop.isEmpty())
        return std::nullopt;
    // Centred on the first frame and used for all of them: 1920x1080 is cut at (0, 60) with
    // 1920x960.
    const QRect rect((size.width() - crop.width()) / 2, (size.height() - crop.height()) / 2, crop.width(), crop.height());
    for (QImage &f : frames.frames) {
        f = f.copy(rect);
        // Smaller cuts are not enlarged. The crop is exactly 2:1, so ignoring the aspect ratio
        // does not distort it.
        if (crop.height() > 512)
            f = f.scaled(1024, 512, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Several frames stay an animation; if the GIF encoder returns nothing, the first frame still
    // goes out as a JPEG.
    if (frames.frames.size() > 1) {
        const QByteArray gif = SnvImageCrop_c::encodeGif(frames);
        if (!gif.isEmpty())
            return gif;
    }
    return SnvImageCrop_c::encodeJpeg(frames.frames.first());
}

QCoro::Task<> OrvexAiAddModelPage::onBannerPicked(QByteArray bytes)
{
    QPointer<OrvexAiAddModelPage> self(this);
    // Keeps decoding and encoding off the calling thread; the lambda copies bytes and nothing of
    // the page.
    auto future = QtConcurrent::run([bytes] { return processBanner(bytes); });
    const std::optional<QByteArray> banner = co_await std::move(future);
    std::optional<MySrcImage_c> uploaded;
    if (banner) {
        auto upload = MyImage::uploadImage(*banner);
        uploaded = co_await std::move(upload);
    }
    if (!self)
        co_return;
    viewImg = uploaded;
    refresh();
}

// Carries the holders into the model just before publishing. appendInfo is built anew with the two
// view keys; a missing banner is written as an explicit null, and viewText goes in as typed,
// without the orvexTrim() the other texts get.
void OrvexAiAddModelPage::applyInputs()
{
    model.name = orvexTrim(name);
    model.depict = orvexTrim(depict);
    model.own = orvexTrim(own);
    model.appendInfo = JsonNode_c::object({{u"viewImg"_s, viewImg ? JsonNode_c(viewImg->toString()) : JsonNode_c(nullptr)},
                                           {u"viewText"_s, *viewText}});
}

// Runs applyInputs() first, since the sheet's JSON and the later post both read the model. The
// sheet shows appendInfo alone, not the whole model.
QCoro::Task<> OrvexAiAddModelPage::doAddModel()
{
    QPointer<OrvexAiAddModelPage> self(this);
    applyInputs();
    refresh();
    const QString json = model.appendInfo.toJsonText();
    auto sheet = orvexConfirmSheet(json, [self]() -> QCoro::Task<bool> {
        return self ? self->publishConfirmed() : []() -> QCoro::Task<bool> { co_return false; }();
    });
    co_await std::move(sheet);
}

QCoro::Task<bool> OrvexAiAddModelPage::publishConfirmed()
{
    QPointer<OrvexAiAddModelPage> self(this);
    // A copy in the coroutine's frame, which stays valid if the page is destroyed while the post
    // waits.
    const OrvexAIModel_c sent = model;
    auto post = OrvexCalls_c::post_orvexAddModel(sent);
    const bool ok = co_await std::move(post);
    if (!ok)
        co_return false;
    // The sheet lies on top and goes first, then the page itself. If the page is already gone,
    // going back would leave some other page, so that step is skipped.
    MyPopup::closeTop();
    if (self)
        SnvRoute_c::back();
    MyPopup::showSnackBar(u"模型发布成功"_s, QString());
    co_return true;
}

// ---- song

OrvexAiAddSongPage::OrvexAiAddSongPage(std::optional<OrvexAISong_c> edit, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"OrvexAiAddSongPage"_s);
    // Editing works on a copy of the given song; an unset duration becomes an empty text.
    if (edit) {
        song = *edit;
        *lmid = QString::number(song.lmid);
        *name = song.name;
        *artist = song.artist;
        *album = song.album;
        *duration = song.duration ? QString::number(*song.duration) : QString();
        *depict = song.depict;
        *bvid = song.videoId();
    } else {
        const UserStore *s = UserStore::to();
        // A new song carries the uid of the logged-in user, or -1 without a login or a user store.
        song = OrvexAISong_c::createNew(s && s->isLogin.value() ? s->user.value().uid : -1);
    }
    auto *images = new QWidget();
    m_images = new QVBoxLayout(images);
    m_images->setContentsMargins(0, 0, 0, 0);
    m_images->setSpacing(int(r(30)));
    QWidget *inputs = accountColumn({orvexInput(lmid, u"[lmid] 模型ID"_s, u"orvexLmidInput"_s),
                                     orvexInput(name, u"[name] 名称"_s, u"orvexNameInput"_s),
                                     orvexInput(artist, u"[artist] 歌手"_s, u"orvexArtistInput"_s),
                                     orvexInput(album, u"[album] 专辑"_s, u"orvexAlbumInput"_s),
                                     orvexInput(duration, u"[duration] 时长(ms)"_s, u"orvexDurationInput"_s),
                                     orvexInput(depict, u"[depict] 描述"_s, u"orvexDepictInput"_s),
                                     orvexInput(bvid, u"[bvid]"_s, u"orvexBvidInput"_s)},
                                    20);
    QPointer<OrvexAiAddSongPage> self(this);
    auto *lyricText = new MyTextCross(QString());
    lyricText->setObjectName(u"orvexLyricText"_s);
    lyricText->maxLines = 0;
    lyricText->elide = false;
    m_lyricText = lyricText;
    MyBtnParams bp;
    bp.text = u"选择"_s;
    bp.isInContentBlock = true;
    bp.onTap = [self] {
        if (self)
            snvDetach(self->onSelectLyricTap(), "OrvexAiAddSongPage.lyric");
    };
    auto *choose = new MyBtn(bp);
    choose->setObjectName(u"orvexLyricSelect"_s);
    auto *lyricBlock = new MySettingTitleContentBlock(u"绑定歌词"_s, accountColumn({lyricText, choose}, 20));
    QWidget *btn = orvexPublishBtn(busy, [self]() -> QCoro::Task<> {
        return self ? self->doAddSong() : []() -> QCoro::Task<> { co_return; }();
    });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(accountFormPage(u"发布OrvexAI歌曲"_s,
                                   {new MySettingContentBlock(images), new MySettingContentBlock(inputs), lyricBlock, btn}));
    refresh();
}

// Shows the bound lyric and rebuilds the row of pickers. The lyric text comes before the check on
// m_images, so it does not depend on that layout.
void OrvexAiAddSongPage::refresh()
{
    if (m_lyricText)
        static_cast<MyText *>(m_lyricText.data())->setText(song.lyric ? song.lyric->toString() : QString());
    if (!m_images)
        return;
    orvexClearLayout(m_images);
    QPointer<OrvexAiAddSongPage> self(this);
    auto *row = new QWidget();
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(int(r(30)));
    h->addStretch(1);
    h->addWidget(orvexImagePicker(song.icon, 512, 512, u"orvexSongIcon"_s, [self](QByteArray b) {
        if (self)
            snvDetach(self->onIconPicked(std::move(b)), "OrvexAiAddSongPage.icon");
    }));
    h->addWidget(orvexImagePicker(song.icon_96, 200, 200, u"orvexSongIcon96"_s, [self](QByteArray b) {
        if (self)
            snvDetach(self->onSmallIconPicked(std::move(b)), "OrvexAiAddSongPage.icon96");
    }), 0, Qt::AlignBottom);
    h->addStretch(1);
    m_images->addWidget(row);
}

QCoro::Task<> OrvexAiAddSongPage::onIconPicked(QByteArray bytes)
{
    QPointer<OrvexAiAddSongPage> self(this);
    // The picture itself (an animation stays animated) and a 96-pixel copy.
    auto large = MyImage::uploadImage(bytes);
    const std::optional<MySrcImage_c> icon = co_await std::move(large);
    auto small = orvexCompressUpload(bytes, 96);
    const std::optional<MySrcImage_c> icon96 = co_await std::move(small);
    if (!self)
        co_return;
    // Picking the large icon also replaces the small one; onSmallIconPicked() changes the small
    // one alone.
    song.icon = icon;
    song.icon_96 = icon96;
    refresh();
}

QCoro::Task<> OrvexAiAddSongPage::onSmallIconPicked(QByteArray bytes)
{
    QPointer<OrvexAiAddSongPage> self(this);
    auto small = orvexCompressUpload(bytes, 96);
    const std::optional<MySrcImage_c> icon96 = co_await std::move(small);
    if (!self)
        co_return;
    song.icon_96 = icon96;
    refresh();
}

QCoro::Task<> OrvexAiAddSongPage::onSelectLyricTap()
{
    QPointer<OrvexAiAddSongPage> self(this);
    // Built from the inputs as they stand now, since song takes the typed text over later, in
    // applyInputs().
    const QString search = LyricSearchStrAnalyse::lyricSearchStrAnalyse().createLyricSearchStr(*name, *artist);
    // A song without a lyric gets an empty binding with a fresh SongAppendLyricInfo_c, so the
    // sheet is given one in both cases.
    const MySrc_c binding = song.lyric.value_or(MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>()));
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    auto onConfirm = [self](LyricEntity_c, MySrc_c chosen) { return orvexLyricChosen(self, std::move(chosen)); };
    auto sheet = LyricBottomsheet::showSelectLyric(player ? &player->position : nullptr, binding, onConfirm, std::nullopt, search);
    co_await std::move(sheet);
}

// Returns false when the model id or the duration is not an integer, so both are required. The id
// is checked before anything is written; the duration is checked after the id, name, artist and
// album have been taken over, and the next press writes those again.
bool OrvexAiAddSongPage::applyInputs()
{
    const std::optional<qint64> id = orvexParseInt(*lmid);
    if (!id) {
        qDebug() << "OrvexAiAddSongPage: model id is not an integer:" << *lmid;
        return false;
    }
    song.lmid = *id;
    song.name = orvexTrim(name);
    song.artist = orvexTrim(artist);
    song.album = orvexTrim(album);
    const std::optional<qint64> ms = orvexParseInt(*duration);
    if (!ms) {
        qDebug() << "OrvexAiAddSongPage: duration is not an integer:" << *duration;
        return false;
    }
    song.duration = *ms;
    song.depict = orvexTrim(depict);
    // Comes last because the source is built from the name and duration set above. The list is
    // replaced, so the song ends up with this one source.
    song.audio = QList<MySrc_c>{OrvexAISong_c::buildAudioSrc(*bvid, song.name, song.duration)};
    return true;
}

QCoro::Task<> OrvexAiAddSongPage::doAddSong()
{
    QPointer<OrvexAiAddSongPage> self(this);
    // Input that does not parse ends here, before a sheet is shown.
    if (!applyInputs())
        co_return;
    refresh();
    const QString json = song.toJson().toJsonText();
    auto sheet = orvexConfirmSheet(json, [self]() -> QCoro::Task<bool> {
        return self ? self->publishConfirmed() : []() -> QCoro::Task<bool> { co_return false; }();
    });
    co_await std::move(sheet);
}

QCoro::Task<bool> OrvexAiAddSongPage::publishConfirmed()
{
    QPointer<OrvexAiAddSongPage> self(this);
    // Copied for the same reason as on the model page: the post may outlast this page.
    const OrvexAISong_c sent = song;
    auto post = OrvexCalls_c::post_orvexAddSong(sent);
    const bool ok = co_await std::move(post);
    if (!ok)
        co_return false;
    MyPopup::closeTop();
    if (self)
        SnvRoute_c::back();
    MyPopup::showSnackBar(u"歌曲发布成功"_s, QString());
    co_return true;
}
