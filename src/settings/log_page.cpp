#include "settings/log_page.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/text_views.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString logPagePath(bool errorView) { return errorView ? SnvLogger::errLogFile() : SnvLogger::infoLogFile(); }

QLabel *logPageSelectable(const QString &text, const QColor &color)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(u"QLabel { color: %1; background: transparent; }"_s.arg(color.name(QColor::HexArgb)));
    QFont f = l->font();
    f.setPixelSize(std::max(10, int(sp(42))));
    l->setFont(f);
    return l;
}

QWidget *logPageTwoLines(const QString &first, const QString &second, bool mainFirst, Qt::Alignment align)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    MyText *a = mainFirst ? static_cast<MyText *>(new MyTextMain(first)) : new MyTextCross(first);
    auto *b = new MyTextCross(second);
    a->align = align | Qt::AlignVCenter;
    b->align = align | Qt::AlignVCenter;
    a->setObjectName(u"logLine1"_s);
    b->setObjectName(u"logLine2"_s);
    col->addStretch(1);
    col->addWidget(a);
    col->addWidget(b);
    col->addStretch(1);
    return box;
}

} // namespace

LogPage::LogPage(QWidget *parent) : MyPageBase(u"APP日志"_s, new QWidget, true, parent)
{
    setObjectName(u"LogPage"_s);
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    controller = MyListController<LogzqRecord>::make({}, co);
    controller->initialize();
    auto *col = new QVBoxLayout(body());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildBar());
    col->addWidget(buildList(), 1);
    snvDetach(setViewType(view.value()), "LogPage.firstLoad");
}

LogPage::~LogPage() = default;

QList<LogzqRecord> LogPage::parseNewestFirst(const QString &text)
{
    const QStringList pieces = text.split(SnvLogger::separator);
    QList<LogzqRecord> out;
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        if (it->trimmed().isEmpty())
            continue;
        out << LogzqRecord::fromJsonStr(*it);
    }
    return out;
}

QList<LogzqRecord> LogPage::reload(bool errorView)
{
    const QString path = logPagePath(errorView);
    (errorView ? errReads : infoReads) += 1;
    QString text;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(f.readAll());
    else if (!path.isEmpty() && QFileInfo::exists(path))
        MyPopup::showEasyToast(u"日志文件读取失败"_s);
    const QList<LogzqRecord> records = parseNewestFirst(text);
    (errorView ? errRecords : infoRecords) = records;
    return records;
}

QCoro::Task<void> LogPage::setViewType(bool errorView)
{
    if (view.value() != errorView)
        view.notify(errorView);
    const std::optional<QList<LogzqRecord>> &kept = errorView ? errRecords : infoRecords;
    QList<LogzqRecord> records;
    if (!kept) {
        controller->setIsAllShimmer(true);
        records = reload(errorView);
    } else {
        records = *kept;
    }
    controller->update_list(records, false);
    controller->setIsAllShimmer(false);
    co_return;
}

QCoro::Task<bool> LogPage::refresh()
{
    controller->update_list(reload(view.value()));
    co_return true;
}

QString LogPage::dateLine(const QDateTime &time) { return time.toLocalTime().toString(u"yyyy-MM-dd"_s); }
QString LogPage::timeLine(const QDateTime &time) { return time.toLocalTime().toString(u"HH:mm:ss.zzz"_s); }
QString LogPage::sheetTime(const QDateTime &time) { return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s); }

QString LogPage::messagesLine(const LogzqRecord &record)
{
    if (!record.item.msg || record.item.msg->isEmpty())
        return {};
    return u'[' + record.item.msg->join(u", "_s) + u']';
}

QColor LogPage::levelColor(const LogzqRecord &record)
{
    return QColor::fromRgba(record.level.value < 900 ? 0xFF66CCFF : 0xFFEBC2CE);
}

void LogPage::showDetail(const LogzqRecord &record)
{
    const QString title = record.item.prefix.value_or(QString());
    auto body = [record]() -> QWidget * {
        auto *w = new QWidget;
        w->setObjectName(u"logDetail"_s);
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        auto *time = new MyTextMain(sheetTime(record.time));
        time->setObjectName(u"logDetailTime"_s);
        col->addWidget(time);
        auto *level = new MyTextMain(record.level.name, MyTextStyle::main(std::nullopt, levelColor(record)));
        level->setObjectName(u"logDetailLevel"_s);
        col->addWidget(level);
        const QString text = record.item.msg ? record.item.msg->join(u"\n\n"_s) : QString();
        auto *msg = logPageSelectable(text, MyTextStyle::main().color());
        msg->setObjectName(u"logDetailMessages"_s);
        col->addWidget(MySettingContentBlock::inContent(msg));
        return w;
    };
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetAutoHeightLimitWidth(h); };
    snvDetach(
        [](std::function<QWidget *()> body, QString title, MyBottomSheetOptions_c o) -> QCoro::Task<> {
            auto sheet = MyPopup::showBottomSheet(body, title, o);
            co_await std::move(sheet);
        }(body, title, o),
        "LogPage.showDetail");
}

QWidget *LogPage::buildBar()
{
    QPointer<LogPage> self = this;
    const SnvRebuildingHolder_c bar = snvRebuildingHolder([self]() -> QWidget * {
        auto *w = new QWidget;
        w->setFixedHeight(int(r(150)));
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        auto button = [self](const QString &text, bool errorView) {
            MyBtnParams p;
            p.text = text;
            p.selected = self && self->view.value() == errorView;
            p.onTap = [self, errorView] {
                if (self)
                    snvDetach(self->setViewType(errorView), "LogPage.setViewType");
            };
            auto *b = new MyBtn(p);
            b->setObjectName(errorView ? u"logErrBtn"_s : u"logInfoBtn"_s);
            return b;
        };
        row->addStretch(1);
        row->addWidget(button(u"错误日志"_s, true));
        row->addStretch(2);
        row->addWidget(button(u"信息日志"_s, false));
        row->addStretch(1);
        return w;
    });
    bar.holder->setObjectName(u"logBar"_s);
    StreamzqSubscription_c::keepWhileAlive(
        bar.holder, view.addListener([refresh = bar.refresh](const bool &, std::optional<bool>) { refresh(); }, nullptr, false));
    return bar.holder;
}

namespace {

QCoro::Task<std::optional<MyList::MenuRows>> logPageMenu(MyList::MenuRows rows)
{
    MySettingListItemData_c err;
    err.title = u"错误日志路径"_s;
    err.infoCross = SnvLogger::errLogFile();
    err.longInfo = true;
    MySettingListItemData_c info;
    info.title = u"信息日志路径"_s;
    info.infoCross = SnvLogger::infoLogFile();
    info.longInfo = true;
    rows << err << info;
    co_return rows;
}

QCoro::Task<bool> logPageRefresh(QPointer<LogPage> page)
{
    if (!page)
        co_return false;
    auto run = page->refresh();
    co_return co_await std::move(run);
}

} // namespace

QWidget *LogPage::buildList()
{
    QPointer<LogPage> self = this;
    MyListWidgetOptions_c<LogzqRecord> o;
    o.base.enableCheck = false;
    o.base.enableDrop = false;
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.itemLeading = [](const LogzqRecord &rec, int) -> QWidget * {
        auto *w = logPageTwoLines(dateLine(rec.time), timeLine(rec.time), false, Qt::AlignLeft);
        w->setObjectName(u"logTime"_s);
        w->setFixedWidth(int(r(300)));
        return w;
    };
    o.itemActions = [](const LogzqRecord &rec, int) -> QWidget * {
        auto *t = new MyTextMain(rec.level.name, MyTextStyle::main(std::nullopt, levelColor(rec)));
        t->setObjectName(u"logLevel"_s);
        t->align = Qt::AlignRight | Qt::AlignVCenter;
        return t;
    };
    o.onItemTap = [self](const LogzqRecord &rec, int) {
        if (self)
            self->showDetail(rec);
    };
    o.onReflush = MyListEvent_c<MyListBase::ReflushFun>(MyListEventState_e::Enable, [self] { return logPageRefresh(self); });
    o.onMenuTap = [](MyList::MenuRows rows, bool) { return logPageMenu(rows); };
    auto *list = new MyListWidget<LogzqRecord>(
        controller,
        [](const LogzqRecord &rec, int) -> QWidget * {
            auto *w = logPageTwoLines(rec.item.prefix.value_or(QString()), messagesLine(rec), true, Qt::AlignLeft);
            w->setObjectName(u"logContent"_s);
            return w;
        },
        o);
    list->setObjectName(u"logList"_s);
    return list;
}
