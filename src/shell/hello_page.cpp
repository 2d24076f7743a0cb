/*
 * Shows the greeting page: a switch between three kinds of tips, a scrolling list of the chosen
 * kind and a button that goes back. The chosen kind lives in one stream, showType(), which
 * outlasts the page. A press on the switch only writes to that stream; the switch and the list
 * both watch it and rebuild themselves. The list comes from tips(), whose entries become rows in
 * helloTipRow(), and a press on a row ends in tapTip(). Guide tips open a sheet whose text
 * guideMarkdown() finds by the tip's title, so the titles in those two places must stay equal.
 */
#include "shell/hello_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/text/string_util.h"
#include "kit/rebuilding_holder.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "shell/doc_pages.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>

#include <cmath>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The help pages shipped with the program.
const QString kHelloSite = SnvDocs_c::scheme() + u':';

// A tip that leads to a page of the program. The url and the action stay empty because tapTip()
// would run an action before it looks at the route.
HelloTip_c helloRoute(QString title, QString content, QString route)
{
    return {std::move(title), std::move(content), std::nullopt, std::move(route), {}};
}

// A tip that opens a help sheet. The title does double duty: it is the text of the row and the key
// for guideMarkdown(), so a title without an entry there gives a sheet with empty text.
HelloTip_c helloGuide(QString title, QString content = u"点击查看详细说明"_s)
{
    // This copy must be taken before the return line. Braced initialisers run from left to right,
    // so by the time the lambda captures its text, title has already been moved from.
    const QString t = title;
    return {std::move(title), std::move(content), std::nullopt, std::nullopt, [t] {
                // The action is a plain function and can't await the sheet, so the task is handed
                // to snvDetach() with a name. The Markdown is put together only when the sheet
                // builds its content.
                snvDetach(MyPopup::showBottomSheet([t] { return new MyMarkdown(HelloPage::guideMarkdown(t)); }, t), "HelloPage.guide");
            }};
}

// Turns a tip into a row: title, optional text below it and, for a tip that leads somewhere, an
// arrow on the right. The row has no parent yet; the caller has to place it.
QWidget *helloTipRow(const HelloTip_c &tip)
{
    auto *row = new MyAutoInkWell;
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(int(r(50)), int(r(25)), int(r(30)), int(r(25)));
    auto *col = new QVBoxLayout;
    auto *title = new MyTextMain(tip.title);
    col->addWidget(title);
    // Some tips have a title only, such as the help link for scanning local songs. They get no
    // second label, so no blank line appears below the title.
    const QString content = StringUtilzq_c::removeBetweenSpace(tip.content);
    if (!content.isEmpty()) {
        auto *c = new MyTextCross(content);
        // Wrapped lines take the height they need at the list's width.
        c->maxLines = 0;
        c->elide = false;
        col->addWidget(c);
    }
    // The stretch gives the text column the spare width, which pushes the arrow to the right edge.
    lay->addLayout(col, 1);
    // The tap area sizes itself by a child it does not have here: a tip without a content line
    // would get no height.
    row->setMinimumHeight(lay->minimumSize().height());
    // The arrow and the tap handler are added under one condition, so a row that shows an arrow
    // also reacts to a tap. A tip without action, url and route stays plain text.
    if (tip.hasTarget()) {
        lay->addWidget(new MySimpleBtn_pointRight);
        // The tip is captured by value because the list it comes from in buildContent() is a
        // temporary that is gone before a tap can happen.
        row->onTap = [tip] { HelloPage::tapTip(tip); };
    }
    return row;
}

} // namespace

// The stream is built at the first call and then lives until the program ends. A page opened again
// therefore starts on the kind chosen last, and a watcher must be tied to its widget, since the
// stream won't go away with the page.
Streamzq_c<HelloPageShowType_e> &HelloPage::showType()
{
    static Streamzq_c<HelloPageShowType_e> s{HelloPageShowType_e::Recommend};
    return s;
}

// Searches the table for an exact title and writes its sections as Markdown: a level-two heading,
// a blank line, then one bullet per sentence. The audio focus sheet, for example, becomes three
// headings with two bullets under each. An unknown title gives an empty string.
QString HelloPage::guideMarkdown(const QString &title)
{
    using Section = std::pair<QString, QStringList>;
    // Built once, at the first call. The outer strings are keys, not just captions: changing one
    // here without the matching helloGuide() call in tips() cuts the tip off from its text.
    static const QList<std::pair<QString, QList<Section>>> sheets{
        {u"音频焦点"_s,
         {{u"音频焦点"_s,
           {u"在电脑上，各个应用的声音由系统混音后一起播放，不需要争夺音频焦点。"_s,
            u"各应用的音量可以在系统的音量混合器中分别调整。"_s}},
          {u"不被其他应用打断播放"_s,
           {u"其他应用开始播放时，Sonvia继续播放，不会自动暂停。"_s,
            u"系统提示音等短暂的声音也不会停止Sonvia的播放。"_s}},
          {u"不打断其他应用播放"_s,
           {u"Sonvia开始播放时不会让其他应用暂停。"_s,
            u"需要压低其他应用的声音时，可在系统的音量混合器中单独调小它们的音量。"_s}}}},
        {u"听书、看剧 使用指南"_s,
         {{u"音源"_s,
           {u"有声书、广播剧可以放在本地文件夹、WebDAV、云盘中，像歌曲一样扫描或添加到歌单。"_s,
            u"Bili插件中的合集、分P视频可以整体加入歌单，按顺序收听。"_s}},
          {u"相关设置项"_s,
           {u"设置-音视频播放：在启动后自动开始播放、播放失败时自动切换下一曲。"_s,
            u"侧边栏-定时停止：设定时长后自动停止播放，可开启 播放完整首歌再停止 和 睡眠模式（逐渐降低播放速度）。"_s}},
          {u"跳过片头/片尾"_s,
           {u"拖动播放页面的进度条即可跳过片头或片尾。"_s,
            u"也可以使用方向键右 > 快进、方向键左 < 回退。"_s}}}},
        {u"多端同步与跨设备播放音乐"_s,
         {{u"多端同步"_s,
           {u"在多个设备上登录同一个账号，歌单、音乐云盘、阿里云盘、WebDAV 等会自动同步。"_s,
            u"在 主页-歌单 下拉或点击刷新，即可立即获取其他设备上的修改。"_s}},
          {u"跨设备播放音乐"_s,
           {u"安装插件 共享与控制 后，同一局域网中运行Sonvia的设备可以互相发现。"_s,
            u"当本机没有歌曲文件时，会询问附近的设备是否有该歌曲或缓存，并共享过来播放。"_s,
            u"也可以在插件页面选择附近的设备，控制它播放、暂停和切换歌曲。"_s}}}},
        {u"阿里云盘 使用指南"_s,
         {{u"添加 阿里云盘 插件"_s,
           {u"在 插件 页面添加 阿里云盘，按提示扫码或登录授权。"_s,
            u"授权后即可浏览云盘中的文件夹，选择音乐文件加入歌单或直接播放。"_s}},
          {u"跨设备同步"_s,
           {u"加入歌单的阿里云盘歌曲会随歌单同步到其他登录同一账号的设备。"_s,
            u"其他设备首次播放前需要在该设备上也完成阿里云盘授权。"_s}}}},
        {u"音乐云盘 使用指南"_s,
         {{u"添加 音乐云盘 插件"_s,
           {u"在 插件 页面添加 音乐云盘，登录账号后即可使用。"_s,
            u"在音乐云盘中上传本地歌曲，之后在任何设备上都能播放。"_s}},
          {u"Sonvia内置音乐云盘"_s,
           {u"上传的歌曲保存在您的账号下，只有您自己可以访问。"_s,
            u"登录同一账号的设备都能播放音乐云盘中的歌曲。"_s}}}},
        {u"WebDAV 使用指南"_s,
         {{u"添加 WebDAV 插件"_s,
           {u"在 插件 页面添加 WebDAV，填写服务器地址、用户名和密码后保存。"_s,
            u"密码保存在系统的钥匙串中，不会以明文存储。"_s,
            u"保存后即可浏览服务器上的文件夹，把音乐加入歌单或直接播放。"_s}},
          {u"上传歌曲"_s,
           {u"在 WebDAV 文件夹页面点击上传，选择本地歌曲即可上传到当前文件夹。"_s,
            u"上传进度显示在消息面板中，点击可查看详情。"_s}},
          {u"自签名证书"_s,
           {u"服务器使用自签名证书时，可在连接设置中导入该证书。"_s,
            u"导入的证书只对这一个 WebDAV 连接生效，不会被系统的其他程序信任。"_s}}}},
        {u"车机/电视 使用指南"_s,
         {{u"扫描外部存储卡"_s,
           {u"在 本地歌曲-扫描 中添加外部存储卡或U盘上的文件夹。"_s,
            u"存储卡拔出后，其中的歌曲会暂时无法播放，重新插入后即可恢复。"_s}},
          {u"降低卡顿"_s,
           {u"在 设置-界面-动画效果 中选择较低的等级。"_s,
            u"在 设置-主题 中把播放页面背景样式换成纯色。"_s}},
          {u"网格布局"_s,
           {u"在 设置-界面-列表网格布局 中选择 网格，大屏幕上可以一次看到更多歌单。"_s}},
          {u"无网络建议配置"_s,
           {u"在 设置-界面 中开启 离线启动，启动时不再连接网络同步。"_s,
            u"只播放本地歌曲和缓存，需要同步时手动刷新。"_s}},
          {u"开机自启动和自动播放"_s,
           {u"在 设置-音视频播放 中开启 在启动后自动开始播放，打开Sonvia即继续播放上次的歌曲。"_s,
            u"把Sonvia加入系统的开机启动项，即可开机后自动播放。"_s}},
          {u"便捷操作"_s,
           {u"在 设置-界面-App启动页面 中选择 播放页面，启动后直接进入播放页面。"_s,
            u"在 设置-界面-自定义键盘快捷键 中为常用操作设置按键。"_s}},
          {u"电视遥控器"_s,
           {u"方向键上/下切换歌曲，左/右调整播放进度，确定键进入播放页面。"_s,
            u"在 设置-界面-应用内键盘快捷键 中可查看全部按键。"_s}},
          {u"屏幕缩放、边距调整"_s,
           {u"屏幕显示不全或太小时，在 设置-界面-屏幕缩放与边距调整 中调整缩放和四周的边距。"_s}}}},
    };
    for (const auto &[t, sections] : sheets) {
        if (t != title)
            continue;
        QString md;
        for (const auto &[heading, bullets] : sections) {
            md += u"## "_s + heading + u"\n\n"_s;
            for (const QString &b : bullets)
                md += u"- "_s + b + u'\n';
            // The blank line ends the bullet list, so that the next heading starts a block of its
            // own.
            md += u'\n';
        }
        return md;
    }
    return {};
}

// Builds a new list at each call, in the order in which the rows appear. Since nothing is cached,
// callers may keep, copy or drop the result freely.
QList<HelloTip_c> HelloPage::tips(HelloPageShowType_e type)
{
    const QString bullet = u"-   "_s;
    switch (type) {
    case HelloPageShowType_e::NewFuture: {
        // Puts the bullet in front of the line and leaves the action empty. Catching bullet by
        // reference works because the lambda is called only within this function. Without a route
        // the entry has no target and shows as plain text.
        auto news = [&bullet](QString title, QString line, std::optional<QString> route = std::nullopt,
                              std::optional<QString> url = std::nullopt) {
            return HelloTip_c{std::move(title), bullet + line, std::move(url), std::move(route), {}};
        };
        return {news(u"欢迎反馈"_s, u"使用中遇到问题或有建议，欢迎在关于页面反馈"_s, u"/setting/about"_s),
                news(u"动态渐变色优化"_s, u"播放页面的渐变色更柔和"_s, u"/setting/theme"_s),
                news(u"同步歌单音源"_s, u"歌单中的音源可以在多端同步"_s),
                news(u"智能识别歌曲名和歌手"_s, u"从文件名中识别歌曲名和歌手"_s),
                news(u"自动分组创建歌单"_s, u"按文件夹、歌手或专辑创建歌单"_s),
                news(u"播放记录优化"_s, u"播放记录可以按次数排序"_s),
                news(u"智能识别歌曲标题和歌手"_s, u"在线视频的标题也能识别"_s),
                news(u"自动歌单封面"_s, u"歌单封面使用第一首歌曲的图片"_s),
                news(u"OrvexAI 新项目测试"_s, u"在插件页面安装"_s, u"/plugins/orvexai"_s),
                news(u"OrvexAI歌曲上新"_s, u"新增更多歌曲"_s, u"/plugins/orvexai"_s),
                news(u"功能优化修复"_s, u"修复了一些问题，提升了稳定性"_s)};
    }
    case HelloPageShowType_e::Help:
        // These addresses are the help scheme, a colon and a path, with no host: a scheme "x"
        // would give "x:/index". They go into the url field, not the route, so that tapTip() sends
        // them to MyKit_c::openUrl().
        return {{u"官网"_s, u"前往查看Sonvia的介绍和使用帮助"_s, kHelloSite + u"/index"_s, std::nullopt, {}},
                {u"扫描本地歌曲"_s, QString(), kHelloSite + u"/help/list/scanLocalSong/"_s, std::nullopt, {}},
                {u"绑定/更换歌词"_s, QString(), kHelloSite + u"/help/list/bindLyric/"_s, std::nullopt, {}},
                {u"Bilibili插件"_s, QString(), kHelloSite + u"/help/plugins/bilibili/"_s, std::nullopt, {}}};
    case HelloPageShowType_e::Recommend: {
        // This tip brings its own action instead of a guide title, because it opens a selection
        // popup with rows and not a Markdown sheet. The options are put together at each tap, so
        // nothing is left over from an earlier one.
        HelloTip_c lag{u"减少卡顿三板斧"_s, u"如果使用时觉得卡顿或偶尔闪退，请点击查看降低卡顿感的方法"_s, std::nullopt, std::nullopt, [] {
                           MySelectOptions_c o;
                           o.depict = u"• 动画、模糊渐变 等对性能消耗大，可以按照以下提示来调整设置，减少卡顿。\n• 如果设备性能较好，使用流畅的情况下启用这些能获得更丝滑的体验~\n"_s;
                           QList<MySettingListItemData_c> rows;
                           for (const auto &[t, i] : QList<std::pair<QString, QString>>{
                                    {u"减少动画"_s, u"设置-界面-动画效果，选择更低的等级"_s},
                                    {u"移除播放页面背景样式"_s, u"设置-主题-播放页面样式，选择纯色"_s},
                                    {u"减少安装的插件和功能"_s, u"在插件页面移除不常用的插件"_s},
                                    {u"减少显示的内容"_s, u"关闭列表中显示歌曲图和列表边界渐变"_s}}) {
                               MySettingListItemData_c d;
                               d.title = t;
                               d.infoCross = i;
                               rows << d;
                           }
                           o.data = rows;
                           snvDetach(MyPopup::showSelect(u"减少卡顿"_s, o), "HelloPage.lag");
                       }};
        HelloTip_c focus = helloGuide(u"音频焦点"_s, u"点击查看详细说明；\n不被其他应用打断播放、不打断其他应用、播放时压低其他应用的声音 等"_s);
        focus.route = u"/setting/musicplay"_s;
        // The order here is the order on the page. The titles given to helloGuide() must match the
        // keys in guideMarkdown(), while the titles given to helloRoute() are free text.
        return {helloRoute(u"多系统平台支持"_s,
                           u"• 点击前往下载\n• [多端同步/多系统支持/自适应横竖屏]\n• Sonvia允许多端同时登录，且已支持 [手机/平板/车机/电视:安卓]、[电脑:windows]\n• 在多个设备上登录相同账号，即可自动同步 歌单、音乐云盘、阿里云盘、webdav 等。"_s,
                           u"/serverManage/app/download"_s),
                lag, helloGuide(u"车机/电视 使用指南"_s), helloGuide(u"WebDAV 使用指南"_s), helloGuide(u"音乐云盘 使用指南"_s),
                helloGuide(u"阿里云盘 使用指南"_s), helloGuide(u"多端同步与跨设备播放音乐"_s), helloGuide(u"听书、看剧 使用指南"_s),
                helloRoute(u"悬浮歌词"_s, u"设置-歌词；歌词弹幕、状态栏歌词、桌面歌词"_s, u"/setting/lyric"_s),
                helloRoute(u"视频MV / [Anime4K]实时画质提升"_s, u"设置-音视频播放；当源文件为视频时，播放视频画面而不是只有音乐"_s, u"/setting/musicplay"_s),
                helloRoute(u"沉浸模式"_s, u"• 主页-侧滑；开启后播放页面不操作一段时间后自动隐藏一些按钮。\n• 如果只希望隐藏而不进入全屏，请在播放页面点左下角三个点-沉浸模式，然后点击 [仅隐藏]"_s, u"/setting/ui"_s),
                helloRoute(u"歌词制作"_s, u"歌词-我的歌词-创建歌词"_s, u"/lyrics"_s),
                helloRoute(u"主题风格：拟物/扁平/微光/透镜"_s, u"设置-主题；可跟随系统、跟随时间自动切换"_s, u"/setting/theme"_s),
                HelloTip_c{u"音调调节"_s, u"播放页面-更多-音调：可以把男声调成女声，或反过来；预设『花木兰』和『小黄人』"_s, std::nullopt, std::nullopt, {}},
                HelloTip_c{u"播放页面触摸锁定"_s, u"• 播放页面-长按右上角沉浸模式按钮-触摸锁定；\n• 开启后，播放页面除了顶栏之外的区域都无法触摸。"_s, std::nullopt, std::nullopt, {}},
                helloRoute(u"随机播放模式选择"_s, u"设置-音视频播放；可选 真随机/伪随机 播放方式"_s, u"/setting/musicplay"_s),
                helloRoute(u"方形歌曲图"_s, u"设置-界面"_s, u"/setting/ui"_s),
                helloRoute(u"网格布局"_s, u"设置-界面；开启后将会把一些列表替换为网格布局展示，这在横屏、大屏设备体验更佳"_s, u"/setting/ui"_s),
                helloRoute(u"自定义App启动位置"_s, u"设置-界面；"_s, u"/setting/ui"_s),
                helloRoute(u"屏幕缩放与边距调整"_s, u"设置-界面-屏幕缩放与边距调整；"_s, u"/setting/ui/windowPadding"_s),
                helloRoute(u"播放页面背景样式"_s, u"设置-主题-播放页面背景样式；\n• 渐变色\n• 天气背景：拥有晴天、雨天、飘雪等天气背景。"_s, u"/setting/theme"_s),
                helloRoute(u"自定义背景图"_s, u"设置-主题-自定义背景图；\n可自定义白昼、夜间模式下不同背景图、播放页面背景图。"_s, u"/setting/theme"_s),
                HelloTip_c{u"本地歌曲摘要计算"_s, u"扫描本地歌曲弹窗-摘要计算；\n启用后可提高速度、节省流量、并在多端有相同本地歌曲文件时支持跨端播放，但会大幅增加扫描时间"_s, std::nullopt, std::nullopt, {}},
                HelloTip_c{u"视频逐帧播放"_s, u"当播放视频时，开启[显示更多操作]即可进行逐帧播放"_s, std::nullopt, std::nullopt, {}},
                helloRoute(u"自动更新本地歌曲列表"_s, u"设置-音视频播放；在启动app时将自动增量扫描本地歌曲"_s, u"/setting/musicplay"_s),
                focus};
    }
    }
    // The three cases return by themselves, so this is reached only with a value outside the enum;
    // the page then shows an empty list.
    return {};
}

// At most one target is used: an action ends the tap, then a route is followed, and the url counts
// only for a tip without a route. A tip with none of them does nothing.
void HelloPage::tapTip(const HelloTip_c &tip)
{
    if (tip.onTap) {
        tip.onTap();
        return;
    }
    if (!tip.route) {
        if (tip.url) {
            // The scheme is checked as well because a bare path such as "/index" is a valid
            // relative URL to QUrl, yet names nothing that could be opened. A url that fails
            // either check is dropped without a message.
            const QUrl u(*tip.url, QUrl::StrictMode);
            if (u.isValid() && !u.scheme().isEmpty())
                MyKit_c::openUrl(u);
        }
        return;
    }
    SnvRoute_c::open(*tip.route);
}

// The returned holder is a stable outer widget whose content is replaced, so callers place it once
// and never need to fetch it again.
QWidget *HelloPage::buildSelectBtn(bool lineForm)
{
    // Lines in the column layout, a vertical list of items in the side column; rebuilt with the
    // current kind marked after each choice.
    const SnvRebuildingHolder_c r = snvRebuildingHolder([lineForm]() -> QWidget * {
        // This list sets the order on screen, which is independent of the kind the stream starts
        // with.
        const QList<HelloPageShowType_e> values{HelloPageShowType_e::Help, HelloPageShowType_e::Recommend,
                                                HelloPageShowType_e::NewFuture};
        // The press handler only stores the new kind. The switch is redrawn by the watch further
        // down, so a change made elsewhere through showType() marks the right item too.
        return MyAdaptSelectText<HelloPageShowType_e>::build(
            lineForm, values, [](HelloPageShowType_e v) { showType().setValue(v); }, showType().value(),
            [](const HelloPageShowType_e &v) {
                // NewFuture leaves the switch and takes the label after it, which also keeps a
                // return value for a number outside the enum.
                switch (v) {
                case HelloPageShowType_e::Help: return SnvLangs::btn_help();
                case HelloPageShowType_e::Recommend: return u"推荐"_s;
                case HelloPageShowType_e::NewFuture: break;
                }
                return u"新功能"_s;
            },
            ::r(500));
    });
    QWidget *holder = r.holder;
    holder->setObjectName(u"helloKinds"_s);
    const auto &refresh = r.refresh;
    // The stream outlives the page, so the subscription is bound to the holder; otherwise a later
    // change would refresh a widget that no longer exists. The lambda takes its own copy of
    // refresh, as r ends with this function.
    StreamzqSubscription_c::keepWhileAlive(holder, showType().watch([refresh](const HelloPageShowType_e &) { refresh(); }, false));
    if (lineForm) {
        holder->setFixedHeight(int(::r(100)));
    } else {
        // Sizes are rounded up so that the items don't lose a fraction of a pixel. With r(150) at
        // 100.4, the height may run from 101 to 302, room for the three kinds at most.
        holder->setFixedWidth(int(std::ceil(::r(500))));
        holder->setMinimumHeight(int(std::ceil(::r(150))));
        holder->setMaximumHeight(int(std::ceil(3 * ::r(150))));
    }
    return holder;
}

// Builds the list for the kind that is current when the inner function runs. A change of kind
// makes a new scroll view with new rows, so nothing set on the old rows carries over.
QWidget *HelloPage::buildContent()
{
    const SnvRebuildingHolder_c r = snvRebuildingHolder([]() -> QWidget * {
        QList<QWidget *> rows;
        for (const HelloTip_c &t : tips(showType().value()))
            rows << helloTipRow(t);
        return new MyScrollView(MyEdgeInsets{}, Qt::Vertical, rows);
    });
    QWidget *holder = r.holder;
    const auto &refresh = r.refresh;
    // This watch is the only link between switch and list. They don't know each other, which lets
    // the constructor put them in different columns.
    StreamzqSubscription_c::keepWhileAlive(holder, showType().watch([refresh](const HelloPageShowType_e &) { refresh(); }, false));
    return holder;
}

// Needs no page state: its button simply goes back in the route history.
QWidget *HelloPage::buildBtn()
{
    auto *box = new QWidget;
    box->setFixedHeight(int(r(180)));
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    // Aligned to the top of a box with a fixed height, so the height left over becomes space below
    // the button.
    lay->addWidget(new MyBtn(MyBtnParams{.svgImg = u"up"_s, .text = u" 开始使用 "_s, .onTap = [] { SnvRoute_c::back(); }, .selected = true}),
                   0, Qt::AlignHCenter | Qt::AlignTop);
    return box;
}

// Hands over builders rather than finished widgets: the first stacks switch, list and button,
// while the second and third split them into content and side column. The chosen kind survives a
// change between these forms because it is kept in showType(), not in the widgets.
HelloPage::HelloPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"helloPage"_s);
    // The last argument is the share of the width left beside a column of r(600). With r(600) at
    // 300, a window 1200 wide gives 0.75, and one 400 wide gives 0.25, raised to 0.3. The inner
    // maximum prevents a division by zero. The window is measured once, when the page is built.
    auto *adaptive = new MyAdaptiveLayout(
        [this] {
            auto *col = new QWidget;
            auto *l = new QVBoxLayout(col);
            auto *inner = new QWidget;
            auto *il = new QVBoxLayout(inner);
            il->setContentsMargins(0, 0, 0, 0);
            il->addWidget(buildSelectBtn(true));
            // The list takes the spare height; the switch above it keeps its fixed one.
            il->addWidget(buildContent(), 1);
            l->addWidget(new MySettingTitleContentBlock(u"欢迎使用Sonvia"_s, inner), 1);
            l->addWidget(buildBtn());
            return col;
        },
        [this] { return new MySettingTitleContentBlock(u"欢迎使用Sonvia"_s, buildContent()); },
        [this] {
            auto *side = new QWidget;
            auto *l = new QVBoxLayout(side);
            l->addSpacing(int(r(50)));
            // The stretch gives this cell the free height while the switch stays at its top, so
            // the button ends up at the bottom of the side column.
            l->addWidget(buildSelectBtn(false), 1, Qt::AlignHCenter | Qt::AlignTop);
            l->addWidget(buildBtn());
            return side;
        },
        std::max(0.3, 1.0 - r(600) / std::max(1.0, double(MyScreen_c::windowSize().width()))));
    auto *frame = new MyWindowBase(adaptive, false);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(frame);
}
