#include "layout_app.h"
#include "layout_server.h"

#include "account/user_store.h"
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/my_global_store_base.h"
#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/payload_entities.h"
#include "data/singletion_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/kit_env.h"
#include "kit/misc/shimmer_list.h"
#include "kit/painted_texts.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "kit/ticker.h"
#include "library/playlist_store.h"
#include "library/playlist_store_rows.h"
#include "shell/app_state.h"
#include "shell/global_store.h"
#include "shell/main_window.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"
#include "support/event_wait.h"
#include "support/media_files.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThreadPool>

#include <cstdlib>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

QString longChineseName(int i)
{
    return u"这是一首名字非常非常长的中文歌曲标题，用来看布局在窄窗口里是否还能放得下（第%1首）"_s.arg(i);
}

QString longEnglishName(int i)
{
    return u"An Extraordinarily Long English Song Title That Keeps Going On And On, Part %1"_s.arg(i);
}

SongEntity_c seededSong(int i)
{
    SongEntity_c s(i % 2 ? longEnglishName(i) : longChineseName(i),
                   i % 2 ? u"The Very Long Named Orchestra And Friends Ensemble"_s : u"一位名字特别长的歌手和他的乐队朋友们"_s,
                   {SongAudioSrcInfo_c::create(u"/music/%1/song-%2.mp3"_s.arg(i % 37).arg(i), MySrcType_e::Local)}, 10000 + i);
    s.info.album = i % 3 ? u"专辑：很长很长的专辑名字第%1辑"_s.arg(i % 50) : u"A Long Album Title Volume %1"_s.arg(i % 50);
    return s;
}

QCoro::Task<> seed(LayoutApp_c *app, QString serverRow)
{
    QList<SongEntity_c> songs;
    songs.reserve(10000);
    for (int i = 0; i < 10000; ++i)
        songs << seededSong(i);
    app->longSong = songs.first();
    co_await LocalSongEntityDB::saveLocalSonglist(songs);

    // Local playlists: a long-named one with every song, an empty one, and a short one.
    auto list = [](qint64 pid, QString name, QList<SongEntity_c> s) {
        PlaylistEntity_c p;
        p.pid = pid;
        p.uid = 0;
        p.type = 101;
        p.access = 200;
        p.state = 200;
        p.name = std::move(name);
        p.depict = u"歌单的描述也写得很长很长，看它在页面里是否换行或者被截断。A description that runs long."_s;
        p.song = std::move(s);
        p.song_num = p.song.size();
        return p;
    };
    app->bigList = list(200, u"我收藏的所有很长很长名字的歌曲合集 — My Collection Of Very Long Song Titles"_s, songs);
    app->emptyList = list(201, u"空歌单"_s, {});
    const PlaylistEntity_c small = list(202, u"Short"_s, songs.mid(0, 12));
    for (const PlaylistEntity_c &p : {app->bigList, app->emptyList, small}) {
        co_await SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(p.copyWidth_noSong(), p.pid, true));
        co_await SnvDataBase::song->set(SongEntityDB::fromCreate(p.pid, p.song, std::nullopt, true));
    }
    co_await SnvDataBase::setSingle(SnvSingleValue(u"[200,201,202]"_s), PlaylistStoreRows_c::localListPids);

    WebdavEntity_c w;
    w.id = 1;
    w.uid = 0;
    w.name = u"家里的网络存储服务器 — Home Network Storage Server"_s;
    w.depict = u"一个名字和描述都很长的 WebDAV 连接"_s;
    w.link = u"http://127.0.0.1:9/dav/"_s;
    app->webdav = w;
    co_await SnvDataBase::webdav->set(WebdavEntityDB::fromCreate(w, w.id));

    // First run done, same build (no greeting page), animations off.
    co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
    co_await SnvDataBase::setSingle(SnvSingleValue(8005), 1200005);
    co_await SnvDataBase::setSingle(SnvSingleValue(10), 1200006);
    co_await SnvDataBase::setSingle(SnvSingleValue(serverRow), 1200007);
}

} // namespace

void LayoutApp_c::settle(int ms)
{
    // Widgets let go of are deleted (they would otherwise stay, hidden, and keep answering to
    // changes).
    sonvia::test::runEventsFor(ms, true);
}

const QWidget *LayoutApp_c::loadingList() const
{
    for (const MyShimmerList *s : window()->findChildren<MyShimmerList *>())
        if (s->isVisible())
            return s;
    return nullptr;
}

void LayoutApp_c::settleView(int capMs, int maxMs) const
{
    class Counter : public QObject
    {
    public:
        int layouts = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::LayoutRequest)
                ++layouts;
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QElapsedTimer t;
    t.start();
    QImage last;
    int still = 0; // turns in a row without a layout asked for and with the same picture
    while (t.elapsed() < maxMs) {
        counter.layouts = 0;
        settle(kTurnMs);
        // A list still loading shows placeholders that move: the caller waits for its data.
        if (loadingList())
            break;
        // Past the cap only layouts asked for keep the view waiting (a picture that keeps
        // moving, as a clock, does not).
        if (t.elapsed() >= capMs && counter.layouts == 0)
            break;
        // Pictures are read, decoded and measured on the thread pool, and the kit's ticker
        // repaints what is animating (some of it less often than every turn): either may still
        // change the view.
        const bool busy = QThreadPool::globalInstance()->activeThreadCount() > 0 || MyTicker_c::to().isRunning();
        QImage now = window()->grab().toImage();
        still = counter.layouts == 0 && !busy && now == last ? still + 1 : 0;
        if (still >= kStillTurns)
            break;
        last = std::move(now);
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
}

void LayoutApp_c::settleLoaded(int capMs, int maxMs) const
{
    settleView(capMs, maxMs);
    if (!loadingList())
        return;
    QElapsedTimer t;
    t.start();
    while (loadingList() && t.elapsed() < 8000)
        settle(20);
    settleView(capMs, maxMs);
}

void LayoutApp_c::openRoute(const QString &route, const QVariant &argument) const
{
    SnvRoute_c::open(route, argument);
    QElapsedTimer t;
    t.start();
    while (MyRoute_c::currentRoute() != route && t.elapsed() < 3000)
        settle(5);
    settleLoaded(kPageCapMs, kPageMaxMs);
}

bool LayoutApp_c::run(QString *error)
{
    m_dir = std::make_unique<sonvia::test::TempDataDir>();
    // The program runs until the process ends, so its folder goes then (its files may still be
    // open; on this system removing them is fine).
    static QString folder;
    folder = m_dir->path();
    std::atexit([] { QDir(folder).removeRecursively(); });
    const QString runtime = m_dir->path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("SONVIA_AUDIO_OUTPUT", "null");
    qputenv("SONVIA_LAN_BIND", "127.0.0.1");
    qputenv("SONVIA_LAN_TARGETS", "127.0.0.1");
    QImage img(640, 360, QImage::Format_RGB32);
    img.fill(QColor(0x3a, 0x6e, 0xa5));
    imagePath = m_dir->path() + u"/picture.png"_s;
    img.save(imagePath);
    // A song the song information sheet can read: a real file with long tags.
    sonvia::test::MediaSpec spec{u"info-song.mp3"_s, 3.0};
    spec.tags = {{u"title"_s, longChineseName(0)}, {u"artist"_s, u"一位名字特别长的歌手和他的乐队朋友们"_s},
                 {u"album"_s, u"A Long Album Title Volume 1 — 很长很长的专辑名字"_s}, {u"track"_s, u"7"_s}, {u"date"_s, u"2024"_s}};
    const QString infoFile = sonvia::test::makeMedia(m_dir->path(), spec);

    m_server = std::make_unique<LayoutServer_c>();

    SnvDataBase::initDataBaseSync(m_dir->path() + u"/home/Documents"_s);
    QCoro::waitFor(seed(this, m_server->serverRow()));
    infoSong = longSong;
    if (!infoFile.isEmpty())
        infoSong.audio = {SongAudioSrcInfo_c::create(infoFile, MySrcType_e::Local)};
    SnvDataBase::closeForTests();

    snvInstallAllModules();
    GlobalStore::initAppRuntime();
    MySvg::setSvgBaseDir(u":/kit/icons"_s);
    MySvgImage::setSvgImgBaseDir(u":/kit/icons/img"_s);
    MyKit_c::init();
    QApplication::setQuitOnLastWindowClosed(false);
    MyPaintedTexts_c::setRecording(true);
    snvDetach(runMain({}), "runMain");
    QElapsedTimer t;
    t.start();
    while (!(MyAppState::ready() && window() && window()->isVisible()) && t.elapsed() < 90000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!MyAppState::ready() || !window()) {
        *error = u"the program did not get ready"_s;
        return false;
    }
    m_server->answerPluginCatalogue();
    settle(500);
    return true;
}

LayoutApp_c *LayoutApp_c::start(QString *error)
{
    static LayoutApp_c *app = nullptr;
    static QString failed;
    if (!app && failed.isEmpty()) {
        auto *a = new LayoutApp_c();
        if (a->run(&failed))
            app = a;
    }
    *error = failed;
    return app;
}

QWidget *LayoutApp_c::window() const
{
    MyAppState *st = MyAppState::current();
    return st ? st->window() : nullptr;
}

void LayoutApp_c::setSize(QSize size)
{
    const double factor = MyScreen_c::factor();
    const int rebuilds = MyGlobalStoreBase::rebuildCount();
    window()->showNormal();
    window()->resize(size);
    // New design units rebuild every view at the end of a throttle interval.
    QElapsedTimer t;
    t.start();
    while (MyScreen_c::factor() != factor && MyGlobalStoreBase::rebuildCount() == rebuilds && t.elapsed() < 3000)
        settle(10);
    settleView(kPageCapMs, kPageMaxMs);
}

void LayoutApp_c::setNight(bool night)
{
    ThemeStore &theme = GlobalStore::theme_s();
    if (theme.isNight() == night)
        return;
    theme.setUseModel(night ? MyThemeUseModel_e::Night : MyThemeUseModel_e::Light, true);
    QElapsedTimer t;
    t.start();
    while (theme.isNight() != night && t.elapsed() < 10000)
        settle(20);
    settle(400);
}

bool LayoutApp_c::signedIn()
{
    const UserStore *user = UserStore::to();
    return user && user->isLogin.value();
}

bool LayoutApp_c::signIn() const
{
    UserStore *user = UserStore::to();
    if (!user)
        return false;
    auto done = std::make_shared<std::optional<bool>>();
    snvDetach([](UserStore *u, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
        auto signing = u->signIn(LayoutServer_c::accountPassword, std::nullopt, LayoutServer_c::accountName);
        *out = co_await std::move(signing);
    }(user, done), "layout.signIn");
    // Signed in once the account record and the favourites list of the account are in.
    const auto ready = [done] {
        const PlaylistStore *lists = PlaylistStore::to();
        return *done == true && signedIn() && UserStore::to()->user.value().uid == LayoutServer_c::accountUid && lists
            && lists->playlist_favory.value().pid == LayoutServer_c::favouritesPid();
    };
    QElapsedTimer t;
    t.start();
    while (!ready() && (!done->has_value() || **done) && t.elapsed() < 15000)
        settle(20);
    if (!ready())
        return false;
    // The welcome the sign-in shows is not part of what a case looks at.
    settle(200);
    for (auto *s : MyPopup::snackBars())
        if (s->onSwipeClose)
            s->onSwipeClose();
    snvDetach(MyPopup::closeEasy(false), "layout");
    settle(50);
    return true;
}

void LayoutApp_c::backToRoot()
{
    while (MyPopup::closeTop()) {
    }
    // A toast of the case before (a page's own message) would still show over the next one.
    snvDetach(MyPopup::closeEasy(false), "layout");
    // Snack bars close as a swipe closes them.
    for (auto *s : MyPopup::snackBars())
        if (s->onSwipeClose)
            s->onSwipeClose();
    for (int i = 0; i < 40 && SnvRoute_c::depth() > 1; ++i) {
        const int depth = SnvRoute_c::depth();
        SnvRoute_c::back();
        QElapsedTimer t;
        t.start();
        while (SnvRoute_c::depth() >= depth && t.elapsed() < 1000)
            settle(5);
    }
    if (signedIn()) {
        UserStore::to()->signOut();
        QElapsedTimer t;
        t.start();
        while (signedIn() && t.elapsed() < 5000)
            settle(20);
        settle(100);
        snvDetach(MyPopup::closeEasy(false), "layout");
        for (auto *s : MyPopup::snackBars())
            if (s->onSwipeClose)
                s->onSwipeClose();
    }
    // Pages and popups let go of are deleted.
    settle(5);
}
