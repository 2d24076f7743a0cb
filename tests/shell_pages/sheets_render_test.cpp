// Renders of the theme page's time sheets and the greeting page's guide and lag sheets, both
// themes, narrow and wide.
#include "shell_pages_fixture.h"

#include "core/detached_task.h"
#include "shell/hello_page.h"
#include "shell/theme_setting_page.h"

using namespace Qt::StringLiterals;

namespace {

using ShellSheetsRender = ShellPagesFixture;

// Searches the three page types in the order listed and returns a copy of the first tip whose
// title matches exactly. A title found nowhere marks the test as failed without stopping it, and
// the caller goes on with an empty tip.
HelloTip_c sheetsTipNamed(const QString &title)
{
    for (HelloPageShowType_e t : {HelloPageShowType_e::Recommend, HelloPageShowType_e::Help, HelloPageShowType_e::NewFuture})
        for (const HelloTip_c &tip : HelloPage::tips(t))
            if (tip.title == title)
                return tip;
    ADD_FAILURE() << title.toStdString();
    return {};
}

TEST_F(ShellSheetsRender, TimeSheets)
{
    // The flag picks the sheet: false for the light start time, true for the night one.
    renderPopupBoth(u"time_sheet_light"_s, [] { snvDetach(ThemeSettingPage::showTimeSheet(false), "test.timeSheet"); });
    renderPopupBoth(u"time_sheet_night"_s, [] { snvDetach(ThemeSettingPage::showTimeSheet(true), "test.timeSheet"); });
}

TEST_F(ShellSheetsRender, GreetingGuideSheets)
{
    // Each pair holds the render's file name and the tip's title. The titles must equal those of
    // the page, or sheetsTipNamed reports a failure.
    const QList<std::pair<QString, QString>> sheets{
        {u"guide_car_tv"_s, u"车机/电视 使用指南"_s},     {u"guide_webdav"_s, u"WebDAV 使用指南"_s},
        {u"guide_music_cloud"_s, u"音乐云盘 使用指南"_s}, {u"guide_ali_drive"_s, u"阿里云盘 使用指南"_s},
        {u"guide_sync"_s, u"多端同步与跨设备播放音乐"_s},  {u"guide_books"_s, u"听书、看剧 使用指南"_s},
        {u"guide_audio_focus"_s, u"音频焦点"_s},          {u"guide_lag"_s, u"减少卡顿三板斧"_s},
    };
    for (const auto &[file, title] : sheets) {
        const HelloTip_c tip = sheetsTipNamed(title);
        renderPopupBoth(file, [tip] { HelloPage::tapTip(tip); });
    }
}

} // namespace
