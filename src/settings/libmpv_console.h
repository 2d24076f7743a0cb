#pragma once
// The player console ("/setting/hideSetting/libmpvConsole"): sets any libmpv property of the one
// player by name and value, and shows libmpv's log messages while the page is open, each as
// "[level] [prefix] text". Nothing set here is stored.

#include "core/stream.h"
#include "shell/page_views.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <memory>

class MyInputBase;
class MyPlayerMpvlink_c;

// The console's state; it exists before the page's bodies are built.
class LibmpvConsoleState_c : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *separator = "\n\n----------------------\n\n";

    std::shared_ptr<QString> key = std::make_shared<QString>();
    std::shared_ptr<QString> value = std::make_shared<QString>();
    Streamzq_c<QString> logText{QString()};
    QPointer<MyPlayerMpvlink_c> player;
    QPointer<QPlainTextEdit> log;
    QList<QPointer<MyInputBase>> inputs;

    // Sets the property (both inputs empty: nothing), then clears the inputs and, 500 ms later,
    // scrolls the log to its end.
    void send();
    void clear();
    void appendLog(const QString &prefix, const QString &level, const QString &text);
    QWidget *buildLog();
    QWidget *buildInputs();
};

class LibmpvConsole : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit LibmpvConsole(QWidget *parent = nullptr);
    ~LibmpvConsole() override;

    LibmpvConsoleState_c &state() const { return *m_state; }
    // The log view of the layout shown now (null before it is built).
    QPlainTextEdit *logView() const { return m_state->log; }

private:
    LibmpvConsole(std::shared_ptr<LibmpvConsoleState_c> state, QWidget *parent);
    static MyPageBaseVHParams_c params(std::shared_ptr<LibmpvConsoleState_c> state);
    std::shared_ptr<LibmpvConsoleState_c> m_state;
};
