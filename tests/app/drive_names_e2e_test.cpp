// The real program with a user signed in on the login page whose AliDrive account is bound, the drive's open API on a
// loopback stub that refuses bad names: in the backup drive's list the user renames a song and
// creates folders with names that hold "/", "\" or are "..". The program refuses each with a
// toast and sends nothing to the drive.

#include "ali_drive_home.h"
#include "app_process.h"
#include "user_app_test.h"
#include "drive_steps.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "account/drive_tokens.h"
#include "support/ali_drive_stub.h"
#include "support/maker_server_stub.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kNamesPassword = u"lovelace_1815"_s;

} // namespace

class DriveNamesEndToEnd : public UserAppTest
{
};

TEST_F(DriveNamesEndToEnd, AliDriveRenameAndCreateFolderRefuseSeparatorsAndDotDot)
{
    AliDriveStub ali;
    AliStubFile song;
    song.name = u"晴天.mp3"_s;
    song.bytes = QByteArray(4096, 'x');
    ali.addFile(u"backup-1"_s, song);

    MakerServerStub maker;
    MakerStubAccount ada;
    ada.uid = 12;
    ada.name = u"ada"_s;
    ada.email = u"ada@example.org"_s;
    ada.password = kNamesPassword;
    maker.addAccount(ada);
    maker.setRecordKey(12, u"token_alidrive"_s,
                       AliDriveToken_c{u"Bearer"_s, u"ali-at-1"_s, u"ali-rt-1"_s, QDateTime::currentSecsSinceEpoch() + 3600}
                           .toJson()
                           .toJsonText());
    ASSERT_TRUE(aliDriveStartOn(app, dir.path(), display, maker, ali)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    // Signing in on the login page is where this test starts from, not what it tests.
    ASSERT_TRUE(driveSignIn(hand, ada.email, kNamesPassword)) << hand.texts().toStdString();

    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"阿里云盘"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"『备份盘』文件列表"_s, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"晴天.mp3"_s, false, 30000)) << hand.texts().toStdString();

    struct Case
    {
        bool rename; // else create folder
        QString name;
    };
    const QList<Case> cases{{true, u"../evil.mp3"_s}, {true, u"a\\b.mp3"_s}, {false, u"a/b"_s}, {false, u".."_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.rename) {
            ASSERT_TRUE(userClickRole(hand, u"itemMenu"_s)) << hand.texts().toStdString();
            ASSERT_TRUE(userClick(hand, u"重命名"_s)) << hand.texts().toStdString();
            // The field holds the old name: select it and type over it.
            ASSERT_TRUE(userClick(hand, u"晴天.mp3"_s)) << hand.texts().toStdString();
        } else {
            ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
            ASSERT_TRUE(userReveal(hand, u"创建文件夹"_s)) << hand.texts().toStdString();
            ASSERT_TRUE(userClick(hand, u"创建文件夹"_s)) << hand.texts().toStdString();
            ASSERT_TRUE(userClickRole(hand, u"QLineEdit"_s)) << hand.texts().toStdString();
        }
        ASSERT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s);
        ASSERT_TRUE(hand.key(u"ctrl+a"_s));
        ASSERT_TRUE(hand.type(c.name));
        ASSERT_TRUE(userClick(hand, u"  确定  "_s)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.staysShown(u"名称不能为空"_s, 1000)) << hand.texts().toStdString();
        // The page stays for another try; the user leaves it.
        EXPECT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s);
        ASSERT_TRUE(userClick(hand, u"  取消  "_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/plugins/aliDrive/list"_s), u"route /plugins/aliDrive/list"_s);
        ASSERT_TRUE(hand.gone(u"名称不能为空"_s, 15000));
    }
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/update"_s), 0);
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/create"_s), 0);
    EXPECT_EQ(ali.names(u"backup-1"_s, u"root"_s), QStringList{u"晴天.mp3"_s});
}
