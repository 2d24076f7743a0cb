/*
 * Builds the editor pages for playlists and songs, plus a read-only page for a folder. Each editor
 * keeps its data in a form object that becomes a child of its page, while the widgets are made by
 * builder functions holding only guarded pointers to that form. Inputs share their strings with
 * the form; the action button runs submit(), which checks the values and returns a result, and a
 * result closes the page through SnvRoute_c::back. The playlist form also keeps track of which
 * cover file is stored, so that replaced or abandoned copies are removed from disk.
 */
#include "librarypages/playlist_forms.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/system/app_hooks.h"
#include "core/net/my_response.h"
#include "data/data_asks.h"
#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/inputs.h"
#include "kit/misc/scroll_fade.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "librarypages/cover_view.h"
#include "librarypages/page_bits.h"
#include "playback/src_store.h"
#include "shell/page_views.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace {

QRegularExpression formRegex(const QString &pattern)
{
    return QRegularExpression(pattern);
}

// How a picked cover is kept: copied into the private directory (local lists) or uploaded to the
// signed-in user's storage (server lists and songs).
enum class FormCoverKeep_e { LocalCopy, Upload };

// Keeps a picked picture file; the new source, or nothing (a toast said why).
QCoro::Task<std::optional<MySrcImage_c>> formKeepCover(QString file, FormCoverKeep_e keep)
{
    if (keep == FormCoverKeep_e::LocalCopy) {
        // The "localPlaylistIcon" prefix is what formIsOwnLocalIcon() looks for when files are
        // cleaned up, so the two must change together. The time in the name gives each pick its
        // own file; QFile::copy refuses a target that already exists.
        const QString target = SrcStore::getSaveToPrivateDirectoryFilePath(
            u"localPlaylistIcon-"_s + QString::number(QDateTime::currentMSecsSinceEpoch() * 1000));
        // QFile::copy does not create missing directories, so the first cover would fail without
        // this.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target)) {
            AppHooks_c::current().showEasyToast(u"图片保存失败"_s);
            co_return std::nullopt;
        }
        co_return MySrcImage_c(target, MySrcType_e::Local);
    }
    // Checked before the upload starts, so a user who is not signed in gets the login hint instead
    // of a failed transfer.
    if (!ShellAsks::isLogin()) {
        AppHooks_c::current().showEasyToast(u"请先登录"_s);
        co_return std::nullopt;
    }
    SrcStore *src = SrcStore::to();
    if (!src)
        co_return std::nullopt;
    auto uploading = MyPopup::showEasyLoadingFuture<SnvCosUploadResult_c>(u"正在上传..."_s, src->cos_upload(file));
    const std::optional<SnvCosUploadResult_c> done = co_await std::move(uploading);
    // Two outcomes count as failure: no result at all, and a result that carries no source.
    if (!done || !done->first) {
        AppHooks_c::current().showEasyToast(u"图片上传失败"_s);
        co_return std::nullopt;
    }
    co_return MySrcImage_c::fromMySrc(*done->first);
}

// The cover picker: a picture file, kept as `keep` says, handed to `done`. (A coroutine function,
// not a capturing lambda: the frame must own its arguments.)
QCoro::Task<> formPickCoverRun(QPointer<QObject> owner, FormCoverKeep_e keep, std::function<void(MySrcImage_c)> done)
{
    QString file;
    // When this hook is set it replaces the file dialog. An empty answer from it becomes an empty
    // path, the same as a cancelled dialog.
    if (PlaylistFormRules_c::pickImage) {
        auto picking = PlaylistFormRules_c::pickImage();
        const std::optional<QString> picked = co_await std::move(picking);
        file = picked.value_or(QString());
    } else {
        // The unique_ptr frees the dialog if the coroutine frame is destroyed while it waits for
        // the user.
        auto dialog = std::make_unique<QFileDialog>();
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(u"Images (*.png *.jpg *.jpeg *.webp *.gif *.bmp)"_s);
        // open() returns at once; the waiting happens in the co_await below, so the event loop
        // keeps running.
        dialog->open();
        const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
        const QStringList files = dialog->selectedFiles();
        // The coroutine may be resumed from inside the dialog's own finished signal, so the dialog
        // is left to the event loop instead of being deleted here.
        dialog.release()->deleteLater();
        if (result == QDialog::Accepted && !files.isEmpty())
            file = files.first();
    }
    // The form can be closed while the dialog is open; nothing is copied or uploaded for a form
    // that is gone.
    if (file.isEmpty() || !owner)
        co_return;
    auto keeping = formKeepCover(file, keep);
    const std::optional<MySrcImage_c> img = co_await std::move(keeping);
    if (img && owner)
        done(*img);
}

void formPickCover(QPointer<QObject> owner, FormCoverKeep_e keep, std::function<void(MySrcImage_c)> done)
{
    // The tap handler cannot await, so the picker runs detached and reports through `done`.
    snvDetach(formPickCoverRun(std::move(owner), keep, std::move(done)), "PlaylistForms.pickCover");
}

// The cover square of every form: tapping it picks a new picture.
QWidget *formCover(QPointer<QObject> owner, const MySrcImage_c &image, FormCoverKeep_e keep, std::function<void(MySrcImage_c)> onPicked)
{
    auto *c = new LpCoverView_c();
    c->setObjectName(u"formCover"_s);
    c->setImage(image);
    // The picture goes to the form first and to this square only if it still exists: the page's
    // builders can make a new square, which then reads its picture from the form.
    QPointer<LpCoverView_c> cv(c);
    c->onTap = [owner, keep, onPicked, cv] {
        formPickCover(owner, keep, [onPicked, cv](MySrcImage_c img) {
            onPicked(img);
            if (cv)
                cv->setImage(img);
        });
    };
    return c;
}

// The page of every form: the cover above the cards in one column, or the cover with the first
// cards beside the second cards in a wide window; the action button at the foot.
QWidget *formPage(const QString &title, const QString &objectName, std::function<QWidget *()> cover,
                  std::function<QList<QWidget *>()> firstCards, std::function<QList<QWidget *>()> secondCards,
                  std::function<QWidget *()> action, QWidget *parent)
{
    auto gap = [] {
        auto *g = new QWidget();
        g->setFixedHeight(int(r(50)));
        return g;
    };
    // The cards fade out at an edge of their scroll area behind which more of them lies.
    auto scroll = [](const QList<QWidget *> &views, const QString &name) {
        QWidget *w = lpScrollColumn(views);
        w->setObjectName(name);
        myFadeScrollEdges(qobject_cast<QAbstractScrollArea *>(w), r(80));
        return w;
    };
    // The page receives functions, not widgets, and they copy their captures because they are
    // called through the page's parameters rather than by this function. Each call makes new
    // widgets, so anything that must last belongs in the form object.
    MyPageBaseVHParams_c p;
    p.title = title;
    p.columnBody = [=]() -> QWidget * {
        QList<QWidget *> views{cover(), gap()};
        views << firstCards() << secondCards();
        // The action button stands outside the scroll area and so stays in place while the cards
        // move.
        return lpColumn({scroll(views, u"formFirstScroll"_s), action()});
    };
    p.rowBody = [=]() -> QWidget * {
        QList<QWidget *> views{cover()};
        const QList<QWidget *> first = firstCards();
        // The gap is added only together with cards; the song editor has no first cards, so its
        // cover stands alone in this column.
        if (!first.isEmpty())
            views << gap() << first;
        return scroll(views, u"formFirstScroll"_s);
    };
    p.rowSBody = [=]() -> QWidget * { return lpColumn({scroll(secondCards(), u"formSecondScroll"_s), action()}); };
    auto *page = new MyPageBaseVH(std::move(p), parent);
    page->setObjectName(objectName);
    return page;
}

// The action button at the foot of a form.
QWidget *formActionButton(bool loadingForm, const QString &text, std::function<QCoro::Task<>()> act)
{
    // The loading button is given the coroutine function itself, while the plain one below starts
    // it detached and does not follow its end.
    if (loadingForm)
        return MyFullBtn::loading(std::move(act), text);
    return new MyFullBtn([act] { snvDetach(act(), "PlaylistForms.action"); }, text);
}

MyInput *formInput(std::shared_ptr<QString> value, QString label, std::optional<QString> err,
                   std::optional<QRegularExpression> regex, std::optional<QString> hint = std::nullopt,
                   std::optional<int> count = std::nullopt, int maxLines = 1)
{
    // The value is a shared pointer: input and form refer to the same string, and submit() reads
    // it from there without asking the widget.
    MyInputParams p;
    p.value = std::move(value);
    p.label = std::move(label);
    p.errText = std::move(err);
    p.regex = std::move(regex);
    p.hintText = std::move(hint);
    p.countMaxLimit = count;
    p.maxLines = maxLines;
    return new MyInput(p, std::nullopt, true);
}

// A card of inputs, one under the other.
QWidget *formCard(const QList<QWidget *> &inputs) { return MySettingContentBlock::inContent(lpColumn(inputs, 30)); }

} // namespace

// ---- rules

const QRegularExpression &PlaylistFormRules_c::reg_playlist_name()
{
    // [\w\W] matches any character including a line break, which a dot would not by default. The
    // static makes the pattern once, at the first call.
    static const QRegularExpression r = formRegex(u"^[\\w\\W]{1,50}$"_s);
    return r;
}
const QRegularExpression &PlaylistFormRules_c::reg_playlist_depict()
{
    // The lower bound of 0 lets an empty remark pass.
    static const QRegularExpression r = formRegex(u"^[\\w\\W]{0,255}$"_s);
    return r;
}
const QRegularExpression &PlaylistFormRules_c::reg_playlist_passwd()
{
    // Applied by checkList() only to protected lists, so an empty password is no obstacle for the
    // others.
    static const QRegularExpression r = formRegex(u"^[0-9a-zA-Z]{4,10}$"_s);
    return r;
}
const QRegularExpression &PlaylistFormRules_c::reg_song_name()
{
    static const QRegularExpression r = formRegex(u"^[\\w\\W]{1,1000}$"_s);
    return r;
}
const QRegularExpression &PlaylistFormRules_c::reg_song_artist()
{
    static const QRegularExpression r = formRegex(u"^[\\w\\W]{0,1000}$"_s);
    return r;
}

// Returns the text for the first rule that is broken, or nullopt when the values are accepted. The
// password counts only with access 100: "abc" is refused there for having 3 characters, but passes
// with access 200.
std::optional<QString> PlaylistFormRules_c::checkList(const QString &name, const QString &depict, const QString &passwd,
                                                      qint64 access)
{
    if (!reg_playlist_name().match(name).hasMatch())
        return u"歌单名称 不符合要求, 限制1 ~ 50个字符"_s;
    if (!reg_playlist_depict().match(depict).hasMatch())
        return u"歌单备注 不符合要求, 限制255个字符内"_s;
    if (access == 100 && !reg_playlist_passwd().match(passwd).hasMatch())
        return u"歌单 访问密码 不符合要求, 限制4 ~ 10个字符，仅允许数字、字母"_s;
    return std::nullopt;
}

// Same contract as checkList(): a text means refused, nullopt accepted. An empty artist passes, an
// empty name does not.
std::optional<QString> PlaylistFormRules_c::checkSong(const QString &name, const QString &artist)
{
    if (!reg_song_name().match(name).hasMatch())
        return u"歌曲名称 不符合要求, 限制1 ~ 1000个字符"_s;
    if (!reg_song_artist().match(artist).hasMatch())
        return u"歌手 不符合要求, 限制0 ~ 1000个字符"_s;
    return std::nullopt;
}

// A value outside the three known ones, such as the -1 that the form replaces with 200, gives an
// empty text.
QString PlaylistFormRules_c::accessText(qint64 access)
{
    switch (access) {
    case 200:
        return u"公开"_s;
    case 100:
        return u"保护"_s;
    case 0:
        return u"私密"_s;
    default:
        return QString();
    }
}

// ---- list editors

PlaylistInfoForm_c *PlaylistInfoForm_c::of(QWidget *page) { return page ? page->findChild<PlaylistInfoForm_c *>() : nullptr; }

// A new list is named by the content type it was opened with, an existing one by its own type,
// where 101 marks a local list.
QString PlaylistInfoForm_c::title() const
{
    if (isAdd)
        return contentType == PlayListContentType_e::Local ? SnvLangs::btn_createLocalPlaylist()
                                                           : SnvLangs::btn_createNetPlaylist();
    return playlist.type == 101 ? SnvLangs::labelText_editLocalSonglistInfo() : SnvLangs::labelText_editNetSonglistInfo();
}

namespace {

bool formIsOwnLocalIcon(const MySrcImage_c &icon)
{
    // Both tests are needed: an uploaded cover is not Local, and a local picture without the
    // form's prefix in its path was not named by formKeepCover(). Neither is deleted.
    return icon.type() == MySrcType_e::Local && icon.src.contains(u"localPlaylistIcon"_s);
}

void formRemoveIconFile(const MySrcImage_c &icon)
{
    if (formIsOwnLocalIcon(icon))
        QFile::remove(icon.src); // failures ignored
}

} // namespace

// Example with stored picture S: picking A removes nothing, as the current icon is still S.
// Picking B then removes A. Leaving now removes B and keeps S, whereas saving removes S and makes
// B the stored one, after which the destructor finds nothing to remove.
void PlaylistInfoForm_c::setIcon(const MySrcImage_c &icon)
{
    // A picture this form saved and that is replaced again was never stored: it goes now. The
    // stored list's own picture goes only once the list is saved with the new one.
    if (playlist.icon.src != m_storedIcon.src)
        formRemoveIconFile(playlist.icon);
    playlist.icon = icon;
}

// Call this only after the store has accepted the list, because it deletes the previous picture.
// Moving m_storedIcon along is what keeps the destructor from deleting the new one.
void PlaylistInfoForm_c::saved()
{
    if (m_storedIcon.src != playlist.icon.src)
        formRemoveIconFile(m_storedIcon);
    m_storedIcon = playlist.icon;
}

PlaylistInfoForm_c::~PlaylistInfoForm_c()
{
    // Left without saving: a picture saved by this form is nobody's.
    if (playlist.icon.src != m_storedIcon.src)
        formRemoveIconFile(playlist.icon);
}

// Returns nullopt when the page should stay open, after a refusal or a failed save. Otherwise the
// value becomes the page's result: the edited list when editing, true when a list was created.
QCoro::Task<std::optional<QVariant>> PlaylistInfoForm_c::submit()
{
    // The page, and the form with it, can go away during any co_await below, so after those the
    // form is reached only through this pointer.
    QPointer<PlaylistInfoForm_c> self(this);
    if (playlist.access == -1)
        playlist.access = 200;
    if (auto refused = PlaylistFormRules_c::checkList(*name, *depict, *passwd, playlist.access)) {
        MyPopup::showEasyToast(*refused);
        co_return std::nullopt;
    }
    playlist.name = *name;
    playlist.depict = *depict;
    // For other access levels a typed password is ignored and the list keeps the one it came with.
    if (playlist.access == 100)
        playlist.passwd = *passwd;
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return std::nullopt;
    // A copy in the coroutine's own frame, so the awaited calls and the result do not depend on
    // the form still being there.
    PlaylistEntity_c list = playlist;

    if (!isAdd) {
        // Type 101 is saved in the local database, any other type is sent to the server.
        const bool ok = list.type == 101 ? co_await store->localDB_setList(list) : co_await store->post_setListInfo(list);
        if (ok) {
            if (self)
                self->saved();
            co_return QVariant::fromValue(list);
        }
        co_return std::nullopt;
    }
    switch (contentType) {
    case PlayListContentType_e::Local: {
        if (!co_await store->localDB_createList(list))
            co_return std::nullopt;
        // Awaited before the result is returned, so the page does not go back until the local
        // lists have been read again.
        co_await store->localDB_getList();
        if (self)
            self->saved();
        co_return QVariant(true);
    }
    case PlayListContentType_e::Mine: {
        // Passed along so that the reply's code can be read after a failure; it decides whether a
        // local list is offered instead.
        auto resp = std::make_shared<MyResponse_c>();
        if (co_await store->post_createlist(list, resp)) {
            co_await store->load_playList_create();
            if (self)
                self->saved();
            co_return QVariant(true);
        }
        // Only the codes -1 and 5000 lead on to the offer of a local list. With any other code the
        // form stays open, and no message is shown from here.
        if (resp->code != -1 && resp->code != 5000)
            co_return std::nullopt;
        // Shared between this coroutine and the alert's confirm handler. It starts false, so an
        // alert dismissed without confirming counts as nothing created.
        auto created = std::make_shared<bool>(false);
        MyAlertOptions_c o;
        o.contentStr = u"网络创建同步歌单失败，是否改为创建本地歌单？\n创建/修改本地歌单不需要网络，但不能跨设备同步。"_s;
        o.onConfirmAsync = [list, created]() -> QCoro::Task<QVariant> {
            // The store is asked for again because the alert may have been open for a long time
            // since the first lookup.
            PlaylistStore *s = PlaylistStore::to();
            if (s && co_await s->localDB_createList(list)) {
                co_await s->localDB_getList();
                *created = true;
                // Reached only once the list exists; after a failed attempt this handler does not
                // close the alert.
                MyPopup::closeTop();
            }
            co_return QVariant();
        };
        // The flag is meaningful only after this await, when the alert has ended.
        co_await MyPopup::showAlert(u"替换创建本地歌单？"_s, o);
        if (*created) {
            if (self)
                self->saved();
            co_return QVariant(true);
        }
        co_return std::nullopt;
    }
    // The form creates no lists of this kind, so submit() ends without a result.
    case PlayListContentType_e::Star:
        break;
    }
    co_return std::nullopt;
}

// Fills the form from the arguments first, then describes the page through builders, and finally
// hands the form to the page. The order matters, since the title and the builders read the filled
// form.
QWidget *PlaylistInfoForm_c::build(bool isAdd, const QVariant &arguments, QWidget *parent)
{
    auto *form = new PlaylistInfoForm_c();
    form->isAdd = isAdd;
    if (isAdd) {
        // Arguments of any other type, including none, open the form for a server list.
        form->contentType = arguments.metaType() == QMetaType::fromType<PlayListContentType_e>()
                                ? arguments.value<PlayListContentType_e>()
                                : PlayListContentType_e::Mine;
        form->playlist.uid = SnvDataAsks::currentUid().value_or(-1);
        form->playlist.access = 200;
        *form->name = u"皇帝的新歌单"_s;
    } else {
        // Arguments of another type leave the default list in place, which the lines below then
        // treat like any other.
        if (arguments.metaType() == QMetaType::fromType<PlaylistEntity_c>())
            form->playlist = arguments.value<PlaylistEntity_c>().copyWith();
        form->contentType = form->playlist.type == 101 ? PlayListContentType_e::Local : PlayListContentType_e::Mine;
        *form->name = form->playlist.name;
        *form->depict = form->playlist.depict;
        *form->passwd = form->playlist.passwd;
    }
    if (form->playlist.access == -1)
        form->playlist.access = 200;
    // Must follow the filling of the list and precede any pick. Without it setIcon() would take
    // the list's own picture for an unsaved one and could delete its file.
    form->m_storedIcon = form->playlist.icon;

    QPointer<PlaylistInfoForm_c> f(form);
    auto cover = [f]() -> QWidget * {
        const FormCoverKeep_e keep = f && f->playlist.isLocal() ? FormCoverKeep_e::LocalCopy : FormCoverKeep_e::Upload;
        return formCover(QPointer<QObject>(f.data()), f ? f->playlist.icon : MySrcImage_c(), keep, [f](MySrcImage_c img) {
            if (f)
                f->setIcon(img);
        });
    };
    auto nameCard = [f]() -> QWidget * {
        if (!f)
            return new QWidget();
        return formCard({formInput(f->name, u"* "_s + SnvLangs::labelText_playlist_name(), u"限制1 ~ 50个字符"_s,
                                   PlaylistFormRules_c::reg_playlist_name()),
                         formInput(f->depict, u"备注"_s, std::nullopt, PlaylistFormRules_c::reg_playlist_depict(), u"可选"_s, 255, 4)});
    };
    auto accessCard = [f]() -> QWidget * {
        if (!f)
            return new QWidget();
        // Local lists have no access setting: an explanation takes the place of the switch and the
        // password, and the access value stays as loaded.
        if (f->contentType == PlayListContentType_e::Local) {
            auto *t = new MyText(u"• 正在创建的是本地歌单，可添加本地歌曲、网络歌曲等任意类型。\n"
                                 "• 该歌单不能跨设备同步歌曲，但创建无需网络连接，且单歌单可容纳的歌曲数量更多。"_s,
                                 MyTextStyle::cross());
            t->maxLines = 0;
            return MySettingContentBlock::inContent(t);
        }
        auto *box = new QWidget();
        auto *lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        auto subtitle = [](qint64 a) {
            switch (a) {
            case 0:
                return SnvLangs::tip_access_private();
            case 100:
                return SnvLangs::tip_access_protected();
            case 200:
                return SnvLangs::tip_access_public();
            default:
                return QString();
            }
        };
        auto *title = new MyText(u"访问权限"_s, MyTextStyle::main());
        auto *sub = new MyText(subtitle(f->playlist.access), MyTextStyle::cross());
        auto *pw = formInput(f->passwd, SnvLangs::labelText_access_passwd(), u"限制4 ~ 10个字符，仅允许数字、字母"_s,
                             PlaylistFormRules_c::reg_playlist_passwd());
        pw->setObjectName(u"formPasswd"_s);
        // The input is hidden rather than left out, so a typed password survives switching to
        // another level and back.
        pw->setVisible(f->playlist.access == 100);
        // The order must match the labels of the switch below: index 0 is 200, 1 is 100, 2 is 0.
        // Access 100 thus selects the middle label, and a value not listed gives -1, which is
        // raised to index 0.
        const QList<qint64> values{200, 100, 0};
        auto *sw = new MySwitchText({u"公开"_s, u"保护"_s, u"私密"_s}, int(std::max<qsizetype>(0, values.indexOf(f->playlist.access))),
                                    [f, sub, pw, values, subtitle](int i) {
                                        // The form is checked because it may be gone; sub and pw
                                        // need no such check, as they sit in the same box as the
                                        // switch that calls this.
                                        if (!f || i < 0 || i >= values.size())
                                            return;
                                        f->playlist.access = values[i];
                                        sub->setText(subtitle(values[i]));
                                        pw->setVisible(values[i] == 100);
                                    });
        sw->setObjectName(u"formAccess"_s);
        lay->addWidget(title);
        lay->addWidget(sub);
        lay->addWidget(sw);
        lay->addSpacing(int(r(50)));
        lay->addWidget(pw);
        return MySettingContentBlock::inContent(box);
    };
    auto action = [f]() -> QWidget * {
        const QString text = f && f->isAdd ? SnvLangs::btn_add() : SnvLangs::btn_edit();
        // Uses the loading kind of button, because submit() waits here for the database or the
        // server.
        QWidget *btn = formActionButton(true, text, [f]() -> QCoro::Task<> {
            if (!f)
                co_return;
            const std::optional<QVariant> result = co_await f->submit();
            // Without a result the page stays open with the typed values, so the user can correct
            // them and try again.
            if (result)
                SnvRoute_c::back(*result);
        });
        btn->setObjectName(u"formAction"_s);
        return btn;
    };

    auto *page = formPage(form->title(), isAdd ? u"AddListPage"_s : u"EditListPage"_s, cover,
                          [nameCard] { return QList<QWidget *>{nameCard()}; },
                          [accessCard] { return QList<QWidget *>{accessCard()}; }, action, parent);
    // From here the page owns the form: of() finds it as a child, and closing the page runs the
    // destructor that drops an unsaved cover.
    form->setParent(page);
    return page;
}

// ---- song editor

SongInfoForm_c *SongInfoForm_c::of(QWidget *page) { return page ? page->findChild<SongInfoForm_c *>() : nullptr; }

// Stores nothing itself: the edited song is only returned, and it is up to whoever opened the page
// to keep it. There is no await inside, so the form cannot vanish halfway.
QCoro::Task<std::optional<QVariant>> SongInfoForm_c::submit()
{
    if (auto refused = PlaylistFormRules_c::checkSong(*name, *artist)) {
        MyPopup::showEasyToast(*refused);
        co_return std::nullopt;
    }
    song.name = *name;
    song.artist = *artist;
    // Counted in seconds, not milliseconds.
    song.info.lasted_time = QDateTime::currentSecsSinceEpoch();
    co_return QVariant::fromValue(song);
}

QWidget *SongInfoForm_c::build(const QVariant &arguments, QWidget *parent)
{
    auto *form = new SongInfoForm_c();
    if (arguments.metaType() == QMetaType::fromType<SongEntity_c>())
        form->song = arguments.value<SongEntity_c>().copyWith();
    // first() below needs at least one entry, so a song without audio gets an empty source of
    // undefined type. That entry stays in the song that submit() returns.
    if (form->song.audio.isEmpty()) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Undefined);
        form->song.audio << MySrc_c(QString(), info);
    }
    *form->name = form->song.name;
    *form->artist = form->song.artist;
    form->song_src = form->song.audio.first().src;
    const auto *ai = form->song.audio.first().infoAs<SongAudioSrcInfo_c>();
    // Falls back to "1" both when the source has no info of this kind and when its appInfo1 is not
    // set.
    form->song_biliPIndex = ai && ai->appInfo1 ? *ai->appInfo1 : u"1"_s;

    QPointer<SongInfoForm_c> f(form);
    auto cover = [f]() -> QWidget * {
        return formCover(QPointer<QObject>(f.data()), f ? f->song.icon : MySrcImage_c(), FormCoverKeep_e::Upload, [f](MySrcImage_c img) {
            if (!f)
                return;
            f->song.icon = img;
            // icon_96 still belongs to the replaced cover; kept, it would go on showing the old
            // picture beside the new one.
            f->song.icon_96.reset();
        });
    };
    auto card = [f]() -> QWidget * {
        if (!f)
            return new QWidget();
        return formCard({formInput(f->name, SnvLangs::labelText_song_name(), u"限制1 ~ 1000个字符"_s, PlaylistFormRules_c::reg_song_name()),
                         formInput(f->artist, SnvLangs::labelText_song_artist(), u"限制0 ~ 1000个字符"_s,
                                   PlaylistFormRules_c::reg_song_artist())});
    };
    auto action = [f]() -> QWidget * {
        // A plain button is enough here, since this submit() finishes without waiting for
        // anything.
        QWidget *btn = formActionButton(false, SnvLangs::btn_edit(), [f]() -> QCoro::Task<> {
            if (!f)
                co_return;
            const std::optional<QVariant> result = co_await f->submit();
            if (result)
                SnvRoute_c::back(*result);
        });
        btn->setObjectName(u"formAction"_s);
        return btn;
    };
    auto *page = formPage(SnvLangs::labelText_editSong(), u"EditSongPage"_s, cover, [] { return QList<QWidget *>(); },
                          [card] { return QList<QWidget *>{card()}; }, action, parent);
    // As with the playlist form, the page now owns the form, and the guarded pointers in the
    // builders turn null when it goes.
    form->setParent(page);
    return page;
}

// ---- folder node

SongFolderNode_c SongFolderView_c::nodeOf(const QVariant &arguments)
{
    if (arguments.metaType() == QMetaType::fromType<SongFolderNode_c>())
        return arguments.value<SongFolderNode_c>();
    // Arguments of any other type still give a page, headed by the bracketed "unknown" label,
    // instead of failing.
    return SongFolderNode_c{QString(), u"『"_s + SnvLangs::tip_unknown() + u"』"_s, true};
}

// Only displays the node: there is no form object and no action button, and the name serves both
// as page title and as first line.
QWidget *SongFolderView_c::build(const QVariant &arguments, QWidget *parent)
{
    const SongFolderNode_c node = nodeOf(arguments);
    auto *name = new MyText(node.name, MyTextStyle::main());
    auto *path = new MyText(node.path, MyTextStyle::cross());
    path->maxLines = 0;
    auto *page = new MyPageBase(node.name, lpScrollColumn({MySettingContentBlock::inContent(lpColumn({name, path}, 20))}), true,
                                parent);
    page->setObjectName(u"SongFolderView"_s);
    return page;
}
