// The main pages: the drawer, the home tab and the music tab of the main tabs.

#include "mainpages/home_page.h"
#include "mainpages/main_drawer.h"
#include "mainpages/music_page.h"
#include "lists/lists_state.h"
#include "shell/file_drop.h"
#include "shell/shell_asks.h"

void snvInstall_mainpages()
{
    ShellAsks::drawerBuilder.install([]() -> QWidget * { return new MainDrawer; });
    ShellAsks::homeBuilder.install([]() -> QWidget * { return new HomePage; });
    // The window's drop is the shell's (files, folders, links, lyric files), also over the song
    // lists' files-only answer installed before this module.
    SnvFileDrop_c::answerDrop();
    ShellAsks::musicBuilder.install([]() -> QWidget * { return new MusicPage; });
    // The song lists keep their copy of the state (the pick-a-playlist sheet starts from the kind).
    ShellAsks::setMusicPageLoading.install([](bool loading) {
        ListsState_c::musicPageLoading.setValue(loading);
        MusicPage::isLoadingPlaylist().setValue(loading);
    });
    ShellAsks::musicPageContentType.install([](PlayListContentType_e type) {
        ListsState_c::musicPageContentType = type;
        MusicPage::playlistContentType().setValue(type);
    });
    ShellAsks::showSimpleLyric.install([](bool show) {
        ListsState_c::showSimpleLyric.setValue(show);
        MusicPage::showSimpleLyric().setValue(show);
    });
}
