// The folder picker and the file manager's reveal, against a real dialog and a file manager on
// the session bus.
#include "shell/global_store.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

// Catches what would go to the desktop's opener.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

void reveal(const QString &path)
{
    sonvia::test::runTask([path]() -> QCoro::Task<> { co_await GlobalStore::openDirectory(path); });
}

class RevealInFileManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        if (QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(
                u"org.freedesktop.FileManager1"_s))
            GTEST_SKIP() << "a file manager of this desktop would open";
        QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
        song = dir.writeFile(u"music/a song.mp3"_s, "x");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QDBusConnection::disconnectFromBus(u"fake-file-manager"_s);
    }
    sonvia::test::TempDataDir dir;
    UrlCatcher catcher;
    QString song;
};

// One test for both cases: the file manager's name is taken on the shared session bus.
TEST_F(RevealInFileManager, FileManagerShowsTheItemElseTheFolderOpens)
{
    // Without a file manager the folder opens; a folder opens itself.
    reveal(song);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl::fromLocalFile(QFileInfo(song).absolutePath()));
    reveal(dir.path());
    EXPECT_EQ(catcher.opened.last(), QUrl::fromLocalFile(QDir(dir.path()).absolutePath()));
    catcher.opened.clear();

    QDBusConnection server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-file-manager"_s);
    ASSERT_TRUE(server.isConnected());
    FakeFileManager fm;
    ASSERT_TRUE(server.registerObject(u"/org/freedesktop/FileManager1"_s, &fm, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(u"org.freedesktop.FileManager1"_s));
    reveal(song);
    ASSERT_EQ(fm.shown.size(), 1);
    EXPECT_EQ(fm.shown.first(), QStringList{QUrl::fromLocalFile(song).toString()});
    EXPECT_TRUE(catcher.opened.isEmpty());
    server.unregisterService(u"org.freedesktop.FileManager1"_s);
}

// Answers the picker with the folder, or cancels it when none is given.
std::optional<QString> pick(const std::optional<QString> &folder)
{
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QFileDialog *>(w);
            if (!d || d->objectName() != u"pickDirectory"_s)
                continue;
            answer.stop();
            if (folder) {
                d->setDirectory(*folder); // nothing typed: the folder shown is the choice
                QMetaObject::invokeMethod(d, "accept");
            } else {
                d->reject();
            }
        }
    });
    answer.start(10);
    std::optional<QString> chosen = u"unset"_s;
    sonvia::test::runTask([&]() -> QCoro::Task<> { chosen = co_await GlobalStore::pickDirectory(); });
    return chosen;
}

TEST(GlobalStoreFolderPicker, AnswersTheFolderOrNoneWhenCancelled)
{
    sonvia::test::TempDataDir dir;
    const QString folder = QDir(dir.path()).absolutePath();
    EXPECT_EQ(pick(std::nullopt), std::nullopt);
    EXPECT_EQ(pick(folder), folder);
}

} // namespace

#include "global_store_files_test.moc"
