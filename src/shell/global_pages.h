#pragma once
// The shared full-screen pages: the text input page ("/global/textInput") and the first-data
// page ("/global/initData").

#include "kit/rx_obj.h"
#include "shell/page_views.h"

#include <QMetaType>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class MyFocusNode_c;
class MyInput;

struct TextInputPageArg_c
{
    QString title;
    QString tip;
    std::shared_ptr<MyRxObj_c<QString>> bindStr = std::make_shared<MyRxObj_c<QString>>(QString());
    std::function<void(TextInputPageArg_c &)> onConfirm;
    std::function<QCoro::Task<>(TextInputPageArg_c &)> onConfirmAsync;
    std::optional<int> maxLines;
    std::optional<int> minLines = 1;
    std::shared_ptr<MyRxObj_c<QString>> statusText = std::make_shared<MyRxObj_c<QString>>(QString());
};
Q_DECLARE_METATYPE(TextInputPageArg_c)

class TextInputPage : public QWidget
{
    Q_OBJECT
public:
    explicit TextInputPage(const QVariant &arguments, QWidget *parent = nullptr);
    TextInputPageArg_c pageArg;
    // The input's text now.
    QString text() const;
    MyInput *input() const { return m_input; }
    void confirm();
    void cancel();
    // Gives the field the keyboard focus.
    void focusField();
    QWidget *buildTitle(double availableHeight);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void rebuild();
    bool usesColumn() const;
    MyFocusNode_c *m_focus;
    MyInput *m_input = nullptr;
    std::shared_ptr<QString> m_holder;
    QWidget *m_content = nullptr;
    bool m_focusRequested = false;
    std::optional<bool> m_builtColumn;
    std::optional<bool> m_builtTitle;
};

class InitDataPage : public QWidget
{
    Q_OBJECT
public:
    explicit InitDataPage(QWidget *parent = nullptr);
    // The job, set by the ready step before it opens the page.
    static std::function<QCoro::Task<bool>()> initDataFun;
    // Runs the job, shows the done text for a second and closes the page with the answer.
    QCoro::Task<> runInitDataFun();
    bool running() const { return m_running; }
    // Opens the page on `job` and completes when it has closed.
    static QCoro::Task<bool> openWith(std::function<QCoro::Task<bool>()> job);

private:
    void refresh();
    bool m_running = true;
    QWidget *m_loading = nullptr;
    QWidget *m_done = nullptr;
};
