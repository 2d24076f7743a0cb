/*
 * Builds the page that edits a cloud song's name, artist and cover, and hands the changed record
 * back as the route's result. The form object holds a working copy of the record and the two text
 * values shared with the inputs. A picked cover goes straight into the working record, while the
 * texts enter it only when submit accepts them. The page owns the form, and the widget builders
 * reach it through a guarded pointer.
 */
#include "musiccloud/music_cloud_song_edit.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/inputs.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "librarypages/page_bits.h"
#include "librarypages/playlist_forms.h"
#include "lists/my_song_icon.h"
#include "shell/my_image.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

MyInput *songEditInput(std::shared_ptr<QString> value, const QString &label, const QString &hint, const QRegularExpression &regex)
{
    MyInputParams p;
    p.value = std::move(value);
    p.label = label;
    p.errText = hint;
    p.regex = regex;
    return new MyInput(p, std::nullopt, true);
}

// The cover: the working record's song, square; tapping it picks a new picture.
class SongEditCover_c : public QWidget
{
public:
    explicit SongEditCover_c(QPointer<EditMusicCloudSong> form) : m_form(std::move(form))
    {
        setObjectName(u"cloudSongCover"_s);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, int(r(30)), 0, int(r(30)));
        rebuild();
    }

    void rebuild()
    {
        // takeAt hands over the layout item but not its widget, so both are disposed of. The
        // widget goes through deleteLater because it may be the tap area whose handler started
        // this rebuild.
        while (QLayoutItem *it = m_row->takeAt(0)) {
            if (it->widget())
                it->widget()->deleteLater();
            delete it;
        }
        if (!m_form)
            return;
        // coverSide is in pixels while the icon takes design units, hence the division by r(1),
        // with a floor against dividing by zero. An 800 by 600 window gives 300 pixels; at 1.5
        // pixels per unit that is 200 units and a corner radius of 28.
        const double side = EditMusicCloudSong::coverSide() / std::max(1e-6, r(1));
        MySongIconOptions_c o;
        o.borderRadius = std::trunc(side / 7);
        o.icon = m_form->song.icon.value_or(MySrcImage_c());
        auto *icon = new MySongIcon(m_form->song.toSong(), side, side, o);
        QPointer<SongEditCover_c> self = this;
        auto *tap = new MyGestureDetector(icon, [self] {
            if (self)
                snvDetach(pick(self), "EditMusicCloudSong.pickCover");
        });
        tap->setObjectName(u"cloudSongCoverTap"_s);
        const int px = int(EditMusicCloudSong::coverSide());
        icon->setFixedSize(px, px);
        tap->setFixedSize(px, px);
        m_row->addStretch(1);
        m_row->addWidget(tap);
        m_row->addStretch(1);
    }

    // Static with a guarded pointer, because the page can be closed while the picker is open and a
    // captured `this` would then dangle.
    static QCoro::Task<> pick(QPointer<SongEditCover_c> self)
    {
        auto picking = MyImage::localImagePicker(true, std::nullopt, 1.0, std::nullopt, true);
        const MyImage::Picked picked = co_await std::move(picking);
        // Cover and form are checked again after the wait. Without a picked picture the present
        // cover stays.
        if (!self || !self->m_form || !picked.first)
            co_return;
        self->m_form->song.icon = *picked.first;
        self->rebuild();
    }

private:
    QPointer<EditMusicCloudSong> m_form;
    QHBoxLayout *m_row = nullptr;
};

} // namespace

EditMusicCloudSong *EditMusicCloudSong::of(QWidget *page) { return page ? page->findChild<EditMusicCloudSong *>() : nullptr; }

double EditMusicCloudSong::coverSide()
{
    const QSizeF s = MyScreen_c::windowSize();
    return std::min(s.width(), s.height()) / 2;
}

MusicCloudFileEntity_c EditMusicCloudSong::startRecord(const QVariant &arguments)
{
    // The type has to match exactly. Any other argument, an empty one included, starts a blank
    // record whose info already exists for the form to fill.
    if (arguments.metaType() == QMetaType::fromType<MusicCloudFileEntity_c>())
        return arguments.value<MusicCloudFileEntity_c>().copyWith();
    MusicCloudFileEntity_c empty;
    empty.info = std::make_shared<SongInfoEntity_c>();
    empty.lrcid = -1;
    return empty;
}

std::optional<MusicCloudFileEntity_c> EditMusicCloudSong::submit()
{
    // A record whose song information was missing or undecodable arrives with null info, and the
    // assignments below need an object to write to.
    if (!song.info)
        song.info = std::make_shared<SongInfoEntity_c>();
    if (!PlaylistFormRules_c::reg_song_name().match(*song_name).hasMatch()) {
        MyPopup::showEasyToast(u"歌曲名称 不符合要求, 限制1 ~ 1000个字符"_s);
        return std::nullopt;
    }
    song.info->name = *song_name;
    // A rejected artist leaves the new name already in the working record. The caller sees nothing
    // of it, since no record is returned, and the next submit writes the name again.
    if (!PlaylistFormRules_c::reg_song_artist().match(*song_artist).hasMatch()) {
        MyPopup::showEasyToast(u"歌手 不符合要求, 限制0 ~ 1000个字符"_s);
        return std::nullopt;
    }
    song.info->artist = *song_artist;
    // The time, in seconds, is stamped only once both texts have passed.
    song.info->lasted_time = QDateTime::currentSecsSinceEpoch();
    return song;
}

QWidget *EditMusicCloudSong::build(const QVariant &arguments, QWidget *parent)
{
    auto *form = new EditMusicCloudSong();
    form->song = startRecord(arguments);
    *form->song_name = form->song.info ? form->song.info->name : QString();
    *form->song_artist = form->song.info ? form->song.info->artist : QString();
    QPointer<EditMusicCloudSong> f(form);

    // The builders make new widgets on each call, while texts and picture live in the form, so
    // building another layout does not lose what was entered.
    auto cover = [f]() -> QWidget * { return new SongEditCover_c(f); };
    auto inputs = [f]() -> QWidget * {
        if (!f)
            return new QWidget;
        auto *name = songEditInput(f->song_name, u"歌曲名称"_s, u"限制1 ~ 1000个字符"_s, PlaylistFormRules_c::reg_song_name());
        name->setObjectName(u"cloudSongName"_s);
        auto *artist = songEditInput(f->song_artist, u"歌手"_s, u"限制0 ~ 1000个字符"_s, PlaylistFormRules_c::reg_song_artist());
        artist->setObjectName(u"cloudSongArtist"_s);
        return MySettingContentBlock::inContent(lpColumn({name, artist}, 30));
    };
    auto action = [f]() -> QWidget * {
        auto *btn = new MyFullBtn([f] {
            if (!f)
                return;
            // The page closes only with an accepted record; after a rejected one it stays open
            // with the toast showing the reason.
            if (const auto done = f->submit())
                SnvRoute_c::back(QVariant::fromValue(*done));
        }, u"  修改  "_s);
        btn->setObjectName(u"cloudSongSubmit"_s);
        return btn;
    };
    MyPageBaseVHParams_c p;
    p.title = u"修改歌曲信息"_s;
    p.columnBody = [cover, inputs, action]() -> QWidget * { return lpColumn({lpScrollColumn({cover(), inputs()}), action()}); };
    // Side by side the fields go with the button: under the cover they lay below a low window's fold.
    p.rowBody = [cover]() -> QWidget * { return lpScrollColumn({cover()}); };
    p.rowSBody = [inputs, action]() -> QWidget * {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->addStretch(1);
        col->addWidget(lpScrollColumn({inputs()}), 0);
        col->addWidget(action());
        col->addStretch(1);
        return w;
    };
    auto *page = new MyPageBaseVH(std::move(p), parent);
    page->setObjectName(u"EditMusicCloudSong"_s);
    // Parenting gives the form the page's lifetime and lets EditMusicCloudSong::of find it through
    // findChild.
    form->setParent(page);
    return page;
}
