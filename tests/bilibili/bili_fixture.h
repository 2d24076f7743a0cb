#pragma once
// The video-site client against the loopback stub: the client's addresses point at the stub, a
// user store whose signed-in record may hold a video-site login, and recorded toasts.

#include "account/user_store.h"
#include "bilibili/bili_hosts.h"
#include "bilibili/bili_plugin.h"
#include "core/system/app_hooks.h"
#include "support/run_task.h"
#include "support/video_site_stub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

class BiliToastHooks : public AppHooks_c
{
public:
    QStringList toasts;
    void showEasyToast(const QString &text) override { toasts << text; }
};

class BiliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppHooks_c::install(&hooks);
        BiliPlugin_c::resetForTest();
        ASSERT_TRUE(BiliHosts_c::setStubOriginForTest(site.origin()));
        users.reset(UserStore::buildInstance());
        MyStore::put(users.get());
    }
    void TearDown() override
    {
        BiliHosts_c::setStubOriginForTest(QString());
        MyStore::forget<UserStore>();
        users.reset();
        AppHooks_c::install(nullptr);
    }

    // The signed-in user with a video-site login of these Set-Cookie texts.
    void bindLogin(const QStringList &cookies = {QStringLiteral("SESSDATA=sess-secret; Path=/; Expires=Wed, 01 Jan 2031 00:00:00 GMT"),
                                                 QStringLiteral("bili_jct=csrf-secret; Path=/")})
    {
        UserDataEntity_c u(12, QStringLiteral("ada"));
        BiliToken_c token;
        token.token = QStringLiteral("refresh-secret");
        token.cookies = cookies;
        u.token_bili = token;
        users->user.notify(u);
        users->isLogin.notify(true);
    }

    // Runs the loop until `done` holds (or 10 s pass).
    template<typename F>
    static bool pumpUntil(F done, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return true;
    }

    QList<sonvia::test::StubRequest> requestsTo(const QString &path) const
    {
        QList<sonvia::test::StubRequest> out;
        for (const auto &r : site.http().requests())
            if (r.path == path)
                out << r;
        return out;
    }

    mutable sonvia::test::VideoSiteStub site;
    BiliToastHooks hooks;
    std::unique_ptr<UserStore> users;
};
