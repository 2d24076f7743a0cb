#pragma once
// The one way screens and stores show popups: toasts (plain, success, error, info), the blocking
// loading overlay, snack bars, and the modal alerts, bottom sheets and selection sheets. All
// static, all on the UI thread; everything shows on the root overlay of the main window
// (MyOverlayManager). Modal popups open a controller scope before they show and close it after.
//
//   MyPopup::showEasyToast(u"已复制"_s);
//   QVariant r = co_await MyPopup::showAlert(u"确认删除?"_s, {.onConfirm = [] { MyPopup::closeTop(); return QVariant(true); }});

#include "core/completer.h"
#include "core/loop_clock.h"
#include "kit/design_units.h"
#include "kit/list/simple_list_controller.h"
#include "kit/rx_obj.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
#include "kit/setting_rows.h"
class MySnackBarView;

// The global look of toasts and loading overlays (MyPopup::setStyle writes it).
struct MyPopupStyle_c
{
    int radiusUnits = 30;
    bool darkBox = false;
    bool lightShadow = true; // 0xFFC8C8C8 blur 40 units; else black blur 20 px
    int animationMs = 300;
    int textWeight = 400;
    int textSize = 45;
};

enum class MyToastKind_e { Plain, Success, Error, Info, Loading };

using MySizeBuilder = std::function<std::optional<MySize_c>(double availableHeight)>;

struct MyAlertOptions_c
{
    QWidget *content = nullptr;
    QString contentStr;
    bool enableDismissible = true;
    std::function<QVariant()> onCancel;
    std::function<QCoro::Task<QVariant>()> onCancleAsync;
    std::function<QVariant()> onConfirm;
    std::function<QCoro::Task<QVariant>()> onConfirmAsync;
    QString textCancel;
    QString textConfirm;
    // The confirm button closes this alert (not whatever popup is on top) once its handler has
    // returned; without it a handler that wants the alert gone closes it itself.
    bool closeOnConfirm = false;
};

struct MyBottomSheetOptions_c
{
    std::optional<QString> depict;
    bool enableCloseByNotBtn = true;
    bool enableDismissible = true;
    std::function<void()> onConfirm;
    std::function<QCoro::Task<>()> onConfirmAsync;
    MySizeBuilder sizeBuilder;
    QString textConfirm = QStringLiteral("确定");
};

struct MySelectOptions_c
{
    std::shared_ptr<MySimpleListController<MySettingListItemData_c>> controller;
    std::optional<QList<MySettingListItemData_c>> data;
    std::optional<QString> depict;
    bool enableCopy = false;
    std::function<bool(const MySettingListItemData_c &, int)> isSelect;
    MySizeBuilder sizeBuilder;
    bool madeController = false; // the sheet's own controller: joins the sheet's scope
};

// A shown snack bar: close it, or await its closing.
class MySnackBarHandle_c
{
public:
    MySnackBarHandle_c() = default;
    explicit MySnackBarHandle_c(MySnackBarView *view, Completerzq_c<bool> closedSignal);
    void close();
    bool isClosed() const { return m_closed.isCompleted(); }
    QCoro::Task<> closed() const;
    MySnackBarView *view() const;

private:
    QPointer<QObject> m_view;
    Completerzq_c<bool> m_closed;
};

class MyPopup
{
public:
    MyPopup() = delete;

    // --- global style (the theme switch calls setStyle)
    static void setStyle();
    static const MyPopupStyle_c &style();

    // --- toasts and loading
    static void showEasyToast(const QString &text);
    static QCoro::Task<> showEasySuccess(const QString &text);
    static QCoro::Task<> showEasyError(const QString &text);
    static QCoro::Task<> showEasyInfo(const QString &text);
    static QCoro::Task<> closeEasy(bool animation = true, std::optional<std::chrono::milliseconds> closeDelay = std::nullopt);
    // Closes the loading overlay (after `closeDelay`), and only that: a toast that took the slot
    // since (an operation's result) stays its time.
    static QCoro::Task<> closeLoading(std::optional<std::chrono::milliseconds> closeDelay = std::nullopt);
    static QCoro::Task<> showEasyLoading(const QString &text, QWidget *action = nullptr, std::optional<bool> dismissOnTap = std::nullopt);

    // The loading overlay around an operation: shown at least 500 ms; closed when the operation
    // ends, also when it throws (the failure then reaches the caller).
    template<typename T>
    static QCoro::Task<std::optional<T>> showEasyLoadingFuture(QString title = QStringLiteral("正在加载..."),
                                                               std::optional<QCoro::Task<T>> future = std::nullopt,
                                                               std::function<QCoro::Task<T>(std::shared_ptr<MyRxObj_c<bool>>)> futureFunc = {},
                                                               std::function<void()> onCancelTap = {}, QWidget *appendInfo = nullptr)
    {
        auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
        showLoadingFor(title, cancel, onCancelTap, appendInfo);
        Completerzq_c<bool> minShown;
        auto timer = LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [minShown]() mutable { minShown.complete(true); });
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            if (futureFunc) {
                auto awaited134 = futureFunc(cancel); // built outside co_await: GCC 12 mishandles temporaries there
                result = co_await std::move(awaited134);
            }
            else if (future)
                result = co_await std::move(*future);
        } catch (...) {
            failure = std::current_exception();
        }
        co_await minShown;
        co_await closeLoading();
        if (failure)
            std::rethrow_exception(failure);
        co_return result;
    }

    // What is in the toast slot now (tests, index bars).
    static std::optional<MyToastKind_e> currentToastKind();
    static QString currentToastText();
    static QWidget *currentToast();

    // --- snack bars
    static MySnackBarHandle_c showSnackBar(const QString &title, const QString &content,
                                           std::chrono::milliseconds duration = std::chrono::seconds(3), QWidget *icon = nullptr,
                                           QWidget *button = nullptr);
    static QCoro::Task<bool> showSnackBarConfirm(const QString &content, const QString &title,
                                                 std::chrono::milliseconds duration = std::chrono::seconds(5));
    static QList<MySnackBarView *> snackBars();

    // --- modal popups
    static QCoro::Task<QVariant> showAlert(QString title, MyAlertOptions_c options = {});
    static QWidget *buildAlertContentBlock(QWidget *view);
    // Asks before the browser opens `url`: the name, `content` when given, and the address. When the
    // address cannot open (not http(s), or no browser), the confirm says so in a toast.
    static QCoro::Task<> showLaunchUrl(QString name, QUrl url, std::optional<QString> content = std::nullopt);
    static QString launchUrlFailedText(const QUrl &url);
    // Back closes the sheet where `closeByBack` holds, by default where a tap outside does.
    static QCoro::Task<> showBottomSheetBase(std::optional<QColor> background, std::function<QWidget *()> builder,
                                             bool closeByOutside, MySizeBuilder sizeBuilder = {},
                                             std::optional<bool> closeByBack = std::nullopt);
    static QCoro::Task<> showBottomSheet(std::function<QWidget *()> body, QString title, MyBottomSheetOptions_c options = {});
    static MySize_c bottomSheetAutoSize(double h);
    static MySize_c bottomSheetMaxSize(double h);
    static MySize_c bottomSheetMaxHeightLimitWidth(double h);
    static MySize_c bottomSheetAutoHeightLimitWidth(double h);
    static QCoro::Task<> showSelect(QString title, MySelectOptions_c options = {});
    // A row's icon in a simple selection: an icon name (leaderSvgName) and an image name
    // (leaderSvgImg).
    struct SimpleRowSvg_c
    {
        std::optional<QString> svgName;
        std::optional<QString> svgImg;
    };
    // Rows of a simple selection: the chosen value's index, or none.
    struct SimpleRow_c
    {
        QString text;
        std::optional<QString> infoCross;
        std::optional<QString> svgName;
        std::optional<QString> svgImg;
        bool isDefault = false;
        bool isSelected = false;
    };
    static QCoro::Task<std::optional<int>> showSelectSimpleRows(QList<SimpleRow_c> rows, QString title,
                                                                std::function<QCoro::Task<std::optional<bool>>(int)> onTap = {},
                                                                std::optional<QString> depict = std::nullopt,
                                                                std::function<QWidget *()> normalAction = {}, bool selectAll = false,
                                                                MySizeBuilder sizeBuilder = {});
    template<typename V>
    static QCoro::Task<std::optional<V>> showSelectSimple(QList<V> values, QString title, std::function<QString(const V &)> text,
                                                         std::optional<V> defaultValue = std::nullopt, std::optional<V> selectValue = std::nullopt,
                                                         std::function<QCoro::Task<std::optional<bool>>(const V &)> onTap = {},
                                                         std::optional<QString> depict = std::nullopt,
                                                         std::function<std::optional<QString>(const V &)> toInfoCross = {},
                                                         std::function<QWidget *()> normalAction = {}, bool selectAll = false,
                                                         std::function<SimpleRowSvg_c(const V &)> itemSvg = {},
                                                         MySizeBuilder sizeBuilder = {})
    {
        QList<SimpleRow_c> rows;
        for (const V &v : values) {
            SimpleRow_c r;
            r.text = text(v);
            r.isDefault = defaultValue && *defaultValue == v;
            r.isSelected = selectValue && *selectValue == v;
            if (toInfoCross)
                r.infoCross = toInfoCross(v);
            if (itemSvg) {
                const SimpleRowSvg_c svg = itemSvg(v);
                r.svgName = svg.svgName;
                r.svgImg = svg.svgImg;
            }
            rows.append(r);
        }
        std::function<QCoro::Task<std::optional<bool>>(int)> tap;
        if (onTap)
            tap = [values, onTap](int i) { return onTap(values[i]); };
        auto awaited208 = showSelectSimpleRows(rows, title, tap, depict, normalAction, selectAll, std::move(sizeBuilder)); // built outside co_await: GCC 12 mishandles temporaries there
        const std::optional<int> idx = co_await std::move(awaited208);
        if (!idx)
            co_return std::nullopt;
        co_return values[*idx];
    }
    static QCoro::Task<> showListInfo(QString title, std::optional<QList<MySettingListItemData_c>> data = std::nullopt,
                                      std::function<QCoro::Task<QList<MySettingListItemData_c>>(
                                          std::shared_ptr<MySimpleListController<MySettingListItemData_c>>)> load = {});
    static QCoro::Task<> showSelectColor(QColor initial, std::function<void(QColor)> onChange, QList<QColor> recent, QString title);
    static QCoro::Task<> showBottomSheetMarkdown(QString markdown);

    // Closes the top modal popup with `result` (what the route helper's back does for popups).
    // False when no modal popup is open.
    static bool closeTop(const QVariant &result = {});
    // The back button: closes the top modal popup when it is dismissible; consumed either way.
    // False when no modal popup is open.
    // Back with the topmost popup open and shown: closes it when it may be dismissed; false when
    // no popup is shown (a page opened above the popups takes the back).
    static bool backPressed();
    // A page opened from a popup shows above the open popups: they hide while it is open and
    // come back when it closes.
    static QList<QPointer<QWidget>> hideModalsForPage();
    static void showModalsAfterPage(const QList<QPointer<QWidget>> &hidden);
    static int modalCount();
    static QWidget *topModal();

private:
    static void showLoadingFor(const QString &title, std::shared_ptr<MyRxObj_c<bool>> cancel, std::function<void()> onCancelTap,
                               QWidget *appendInfo);
};

// The help button: opens a sheet with the title and the help text as Markdown.
class MySimpleBtn_help;
QWidget *mySimpleBtnHelp(QString title, QString markdown, QWidget *parent = nullptr);
