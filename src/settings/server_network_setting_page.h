#pragma once
// The server address page ("/setting/hideSetting/serverNetworkSetting"): the base address of the
// maker's server and the Referer, Origin and Host values that go with it, filled from a typed base
// address or a ready choice, checked against the server and saved in the server address row; the
// server client reads them at the next start.

#include "shell/page_views.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class MyInputBase;
class MyText;

class ServerNetWorkSettingPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit ServerNetWorkSettingPage(QWidget *parent = nullptr);

    // The page's values; the inputs write into them.
    struct State_c
    {
        std::shared_ptr<QString> baseUrl;
        std::shared_ptr<QString> referer;
        std::shared_ptr<QString> origin;
        std::shared_ptr<QString> host;
        QString testing; // the base address of the latest check
        QString status;  // the latest check's result
        QList<QPointer<MyInputBase>> inputs;
        QPointer<MyText> testingView;
        QPointer<MyText> statusView;
        void refresh();
    };
    State_c &state() { return *m_state; }
    std::shared_ptr<State_c> sharedState() const { return m_state; }

    // "^http[s]?://.*/$"
    static const QRegularExpression &baseUrlPattern();
    // The status text of a server state code; nothing for a code without one.
    static std::optional<QString> statusOf(int code);
    // The "download" button: the base address without blanks, ending in "/", and the three
    // header values derived from it; a bad address toasts "BaseUrl不符合要求" and changes nothing.
    static bool applyBaseUrl(State_c &state);
    // Fills the four values with no server (the default) or with a server on this machine.
    static void chooseNone(State_c &state);
    static void chooseLocal(State_c &state);
    // Asks the server at the base address for its state and shows it (only the latest check).
    static QCoro::Task<> checkServer(std::shared_ptr<State_c> state);
    // Stores the four values (row 1200007) and closes the page; an empty base address stores no
    // server. A value the server client cannot use toasts why and stores nothing. Answers whether
    // it stored.
    static QCoro::Task<bool> save(std::shared_ptr<State_c> state);

private:
    ServerNetWorkSettingPage(std::shared_ptr<State_c> state, QWidget *parent);
    std::shared_ptr<State_c> m_state;
};
