#include "settings/open_source_pages.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/content_blocks.h"
#include "kit/markdown_view.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "settings/about_links.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

MySettingListItemData_c openSourceRow(const QString &title, std::optional<QString> info, const QString &linkTitle,
                                      const QUrl *url)
{
    MySettingListItemData_c d;
    d.title = title;
    d.infoCross = std::move(info);
    d.longInfo = MySettingListItemData_c::isLongInfo(d.infoCross);
    // No address supplied by the deployment: the project is listed, with nothing to open.
    if (url->isEmpty())
        return d;
    d.normalAction = [] { return new MySimpleBtn_pointRight; };
    d.onItemTap = [linkTitle, url](MySettingList *, const MySettingListItemData_c &, int) {
        snvDetach(MyPopup::showLaunchUrl(linkTitle, *url), "OpenSourceListPage.launch");
    };
    return d;
}

} // namespace

QList<MySettingListItemData_c> OpenSourceListPage::packageRows()
{
    return {openSourceRow(u"SonviaGithub首页"_s, std::nullopt, u"GitHub Sonvia"_s, &AboutLinks_c::codeRepository),
            openSourceRow(u"rovur_ad"_s,
                          u"• LRC歌词编解码器\n• 网络上的LRC歌词格式五花八门,许多LRC解码库仅支持了其中的一部分格式\n"
                          "• 因此Sonvia开发了自己的LRC编解码器,支持逐字歌词/翻译歌词/歌词行乱序/一行多时间戳/一行多句歌词等,尽力兼容各种标准和非标准格式"_s,
                          u"GitHub rovur_ad"_s, &AboutLinks_c::lrcLibraryRepository),
            openSourceRow(u"ziruvi_rave_de"_s,
                          u"• 字符串处理工具\n• 中文拼音排序；将中文字符转拼音得到首字母后可与英文混合排序\n"
                          "• 数值排序；支持按数值大小排下序，如 1,2,3,11,12,13,777 ...；而不是 1,11,12,13,2,3,777\n"
                          "• 路径标准化\n• 移除字符串内的所有空白符号、仅移除两端的空白符号\n• 忽略大小写的比较相等、互相包含"_s,
                          u"GitHub ziruvi_rave_de"_s, &AboutLinks_c::stringLibraryRepository)};
}

QWidget *OpenSourceListPage::buildPackages()
{
    auto *list = new MySettingList(packageRows(), true);
    list->setObjectName(u"openSourcePackages"_s);
    return MySettingContentBlock::inContent(list);
}

OpenSourceListPage::OpenSourceListPage(QWidget *parent)
    : MyPageBaseVH(
          MyPageBaseVHParams_c{
              .title = SnvLangs::labelText_sonvia_open(),
              .padding = std::nullopt,
              .bodyRatio = 0.5,
              .columnBody = [] { return new MyPageContent({buildPackages()}); },
              .rowBody = [] { return new MyPageContent({buildPackages()}); },
              .rowSBody = {},
              .resizeToAvoidBottomInset = true,
              .useBackgroundImage = true,
              .enableAnimated = std::nullopt,
          },
          parent)
{
    setObjectName(u"OpenSourceListPage"_s);
}

OpenSourceLicensePage::OpenSourceLicensePage(QString path, QWidget *parent)
    : MyPageBase(u"开源许可"_s, new MyPageContent({new MyMarkdown(SnvLangs::tip_list_empty(), MyEdgeInsets::all(50), true)}), true,
                 parent),
      text(SnvLangs::tip_list_empty()),
      m_markdown(findChild<MyMarkdown *>())
{
    setObjectName(u"OpenSourceLicensePage"_s);
    m_markdown->setObjectName(u"licenseMarkdown"_s);
    m_textWatch = StreamzqSubscription_c(text.addListener([this](const QString &t, std::optional<bool>) {
        if (m_markdown)
            m_markdown->setData(t);
    }));
    loadText(path);
}

void OpenSourceLicensePage::loadText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString read = QString::fromUtf8(f.readAll());
    if (!read.isEmpty())
        text.notify(read);
}
