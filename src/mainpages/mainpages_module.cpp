// The main pages: the drawer, the home tab and the music tab of the main tabs.

#include "mainpages/home_page.h"
#include "mainpages/main_drawer.h"
#include "mainpages/music_page.h"
#include "shell/shell_asks.h"

void snvInstall_mainpages()
{
    ShellAsks::drawerBuilder.install([]() -> QWidget * { return new MainDrawer; });
    ShellAsks::homeBuilder.install([]() -> QWidget * { return new HomePage; });
    ShellAsks::musicBuilder.install([]() -> QWidget * { return new MusicPage; });
    ShellAsks::setMusicPageLoading.install([](bool loading) { MusicPage::isLoadingPlaylist().setValue(loading); });
    ShellAsks::musicPageContentType.install([](PlayListContentType_e type) { MusicPage::playlistContentType().setValue(type); });
    ShellAsks::showSimpleLyric.install([](bool show) { MusicPage::showSimpleLyric().setValue(show); });
}
