/*
 * Shows a fixed list of experimental features as plain explanatory rows under a header card. The
 * texts live in one static table; rows() turns each entry into the data a setting list displays,
 * and build() places the cards in a narrow or a wide layout. Nothing here reads or changes a
 * setting, so adding a feature only means adding a table entry.
 */
#include "plugins/laboratory_page.h"

#include "core/i18n/snv_langs.h"
#include "kit/content_blocks.h"
#include "plugins/plugin_page_cards.h"
#include "shell/page_views.h"

using namespace Qt::StringLiterals;

namespace {

// One table entry. svg holds the name of the graphic in both cases; isIcon decides which field of
// the row receives it.
struct LabRow_c
{
    QString title;
    bool isIcon; // a tinted icon, else a picture
    QString svg;
    QString depict;
};

const QList<LabRow_c> &labRows()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The entries use aggregate order: title, isIcon, svg, depict. The order in the table
    // is the order on screen.
    static const QList<LabRow_c> rows{
        {u"网络编排合并"_s, true, u"link"_s,
         u"• 自动编排、合并处理下载、播放和读取歌曲信息的网络请求，大幅降低流量消耗，优化网络加载速度和稳定性，且支持分段缓存"_s},
        {u"首字母索引优化"_s, true, u"position"_s,
         u"• 在歌曲、文件等列表的右侧支持了首字母索引滑动定位和高亮，并且索引不需要列表有序，无序列表在Sonvia也能支持快捷索引！\n• 歌单中的歌曲往往是按添加时间堆叠起来，利用该优化，也能快捷滑动定位\n• 在本地文件、云盘、webdav的文件列表中，如果设置了按时间、大小等方式排序后，仍能支持按首字母索引滑动定位"_s},
        {u"智能识别歌曲标题和歌手"_s, true, u"bili"_s,
         u"• Bili歌曲的标题往往混杂着无效词语，如4K、MV画质修复、各种符号【】等，这会阻碍首字母索引、搜索和歌词自动匹配的准确。为此Sonvia支持在添加、播放Bili歌曲时智能识别提取标题和歌手\n• 该功能还会辅助歌手分类，尝试关联歌手的网名、简写名、全名、错拼名等"_s},
        {u"同步歌单音源"_s, false, u"merge"_s,
         u"• 此前如果想将新增的歌曲添加到歌单中，需要比较繁琐的步骤：上传歌曲到云盘中-进入Sonvia找到对应歌曲-添加到歌单。\n• 歌曲列表右上角三个点-同步歌单音源 能在添加音源后，点击同步一键扫描新增的本地歌曲、云盘、WebDAV、Bili歌曲并添加到当前歌单中，简化操作。"_s},
        {u"分组添加到/创建歌单"_s, false, u"addition"_s,
         u"• 此前如果想把歌曲按文件夹、歌手分类或专辑分类分组创建歌单比较麻烦，需要每一个都手动创建歌单并添加歌曲\n• 比如云盘中有100个已经按歌手分类的文件夹，如果想按这些文件夹在Sonvia创建歌单，需要手动创建这100个歌单，并选择添加歌曲。\n• 现在Sonvia支持了『分组添加和创建』，可在多选文件夹、歌手或专辑后选择添加到歌单时，选择自动分组添加和创建，Sonvia会按文件夹名称寻找歌单是否已经存在，如果存在则添加对应歌曲，否则创建歌单并添加歌曲。\n• 另外执行『分组添加和创建』后，还会自动添加音源到歌单中，后续可在歌单内使用『同步歌单音源』自动导入新增歌曲到歌单中。"_s},
        {u"播放记录扩展"_s, false, u"hourglass"_s,
         u"• Sonvia的『播放记录』扩展支持了播放次数、搜索和分类，并且可追溯到歌曲所在的歌单。实际上并非播放歌曲时才添加记录，当扫描本地歌曲、添加任意歌曲到歌单中、在歌单内同步音源时Sonvia都会将歌曲添加到播放记录中，但此时还不会增加播放次数。\n• 可用于解决以下问题：\n1. 歌曲被归纳到多个歌单中，当希望播放某一歌曲时，需要找到歌单再进去找歌曲播放，利用 主页顶部-搜索-播放记录 可快捷找到歌曲并跳转对应歌单。\n2. 让一些原本不支持搜索的音源，如 WebDAV 也能支持搜索。\n3. 让任意类型的歌曲都支持歌手和专辑分类，以往仅本地歌曲支持歌手和专辑分类，云盘和WebDAV由于扫描全盘的网络压力大和时间长，导致很难实现一个好用的操作，利用播放记录能收集这些信息并归类。播放页面-更多 可跳转当前歌手或专辑页面，还会尝试借助『智能识别歌手』关联歌手简写名和全名。"_s},
        {u"音源转换"_s, true, u"cloudShare"_s,
         u"• 自动关联网络歌曲、Sonvia扫描出的本地歌曲和缓存。\n• 点击歌曲右边三个点-详情时，如果存在`转换音源`即表示播放该歌曲时会触发音源转换。\n• 在播放需要网络加载的歌曲前尝试自动转换音源：\n1. 播放歌曲时，如果本地文件路径在当前设备不存在，或是该歌曲需要网络加载，则尝试查找Sonvia扫描出本地歌曲中是否存在同名文件，如果有则可以引用播放。一般用于解决以下问题：\n    • 移动了本地歌曲文件位置，在Sonvia重新扫描本地歌曲即可，歌单内的歌曲会自动转换关联到新歌曲。\n    • 多个设备存储了相同歌曲，但在对应设备上的文件路径不同，通过该功能Sonvia可以自动关联查找。\n    • 加载网络歌曲前优先引用同名本地歌曲播放，跳过网络加载，可大幅提高速度，节省流量。\n2. 当第1步尝试查找本地文件失败时，会尝试查找同名缓存文件，效果与第1步类似，可以引用网络歌曲的缓存替代缺失的本地歌曲或需要网络加载的歌曲。\n3. 当前面都查找失败时，如果安装了插件『共享与控制』，会自动询问附近正在运行Sonvia的设备是否拥有该歌曲文件或是缓存，并将自动共享过来播放。"_s},
        {u"歌单、歌词同步优化"_s, false, u"cloud"_s,
         u"• Sonvia借助云服务器，支持在多设备上自动同步歌单和歌词，但如果歌单很多，单个歌单内歌曲很多时，需要加载较长时间，为此我们优化客户端和服务端联合缓存同步，能大幅提高速度，减少网络负载"_s},
        {u"WebDAV 配置自动修复"_s, false, u"cloud"_s,
         u"• 为了减少新手遇到的各种坑，在添加 WebDAV 连接时，Sonvia会自动检测空白符号、不合理的链接格式等，并会提示后尝试自动修复"_s},
    };
    return rows;
}

QWidget *labHeaderCard()
{
    MyTitleBlockOptions_c o;
    o.info = u"• 这里是正在开发测试中的功能\n• 未来可能根据其效果进一步改善并转入稳定，或是弃用删除"_s;
    // The null body makes this a card of title and info text only.
    return new MySettingTitleContentBlock(u"实验性功能"_s, nullptr, o);
}

QWidget *labRowsCard()
{
    // The list is filled once from rows(). Its content is constant, so it needs no watcher or
    // rebuilding holder.
    auto *list = new MySettingList(LaboratoryPage::rows(), true);
    list->setObjectName(u"labList"_s);
    return pluginPagesRowsCard(list);
}

} // namespace

// Public, so the row data can be had without building any widget. Each call returns a new list
// made from the table.
QList<MySettingListItemData_c> LaboratoryPage::rows()
{
    QList<MySettingListItemData_c> out;
    for (const LabRow_c &r : labRows()) {
        MySettingListItemData_c d;
        d.title = r.title;
        // Exactly one of the two leader fields is set per row; the other keeps its default.
        if (r.isIcon)
            d.leaderSvgName = r.svg;
        else
            d.leaderSvgImg = r.svg;
        d.infoCross = r.depict;
        // Has to follow the line above, because the length check reads the text just stored in
        // infoCross. Run earlier, it would judge an empty field.
        d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
        out << d;
    }
    return out;
}

QWidget *LaboratoryPage::build()
{
    MyPageBaseVHParams_c p;
    p.title = SnvTranslationExtension::xtr(u"plugin_laboratory"_s);
    // The narrow layout stacks both cards. In the wide one the header goes into rowBody and the
    // rows into rowSBody, so a card added to one form must be added to the other too.
    p.columnBody = [] { return new MyPageContent({labHeaderCard(), labRowsCard()}); };
    p.rowBody = [] { return new MyPageContent({labHeaderCard()}); };
    p.rowSBody = [] { return new MyPageContent({labRowsCard()}); };
    auto *page = new MyPageBaseVH(p);
    page->setObjectName(u"LaboratoryPage"_s);
    return page;
}
