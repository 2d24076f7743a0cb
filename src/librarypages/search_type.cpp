/*
 * Maps each search source to its link word, stored number, tab label and plugin flag, and picks
 * the sources the search page offers. The functions keep no state of their own. A name is resolved
 * by walking all() and comparing linkWord(), while numbers go through two switches that must stay
 * inverse to each other. offered() runs a fixed order through hasView() first and pluginFlag()
 * second.
 */
#include "librarypages/search_type.h"

#include "core/i18n/snv_langs.h"
#include "lists/search_bili_asks.h"

using namespace Qt::StringLiterals;

// Kept by hand in step with the enum: a source missing here can't be found by fromName().
QList<SearchType_e> SearchTypes_c::all()
{
    return {SearchType_e::Playlist, SearchType_e::LocalSong, SearchType_e::HistorySong, SearchType_e::Bili,
            SearchType_e::AliDrive, SearchType_e::BaiduPan,  SearchType_e::MusicCloud,  SearchType_e::Drive115};
}

QString SearchTypes_c::linkWord(SearchType_e type)
{
    switch (type) {
    case SearchType_e::Playlist:
        return u"playlist"_s;
    case SearchType_e::LocalSong:
        return u"localsong"_s;
    case SearchType_e::HistorySong:
        return u"historysong"_s;
    case SearchType_e::Bili:
        return u"bili"_s;
    case SearchType_e::AliDrive:
        return u"alidrive"_s;
    case SearchType_e::BaiduPan:
        return u"baidupan"_s;
    case SearchType_e::MusicCloud:
        return u"musiccloud"_s;
    case SearchType_e::Drive115:
        return u"115drive"_s;
    }
    // Reached only by a value outside the enum. With no default case, a compiler that checks enum
    // switches can report a newly added member.
    return QString();
}

std::optional<SearchType_e> SearchTypes_c::fromName(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    // The link words are all lower case, so lowering the input is enough: "BiLi" becomes "bili"
    // and gives Bili. A link word with a capital would never match.
    const QString lower = name->toLower();
    for (SearchType_e t : all())
        if (linkWord(t) == lower)
            return t;
    return std::nullopt;
}

// The numbers are independent of the enum positions (Playlist is at position 0 but stored as 3),
// so reordering the enum leaves saved settings readable. Changing a number here would not.
int SearchTypes_c::storedCode(SearchType_e type)
{
    switch (type) {
    case SearchType_e::Playlist:
        return 3;
    case SearchType_e::LocalSong:
        return 2;
    case SearchType_e::HistorySong:
        return 10;
    case SearchType_e::Bili:
        return 1;
    case SearchType_e::AliDrive:
        return 6;
    case SearchType_e::BaiduPan:
        return 7;
    case SearchType_e::MusicCloud:
        return 8;
    case SearchType_e::Drive115:
        return 9;
    }
    // fromStoredCode() reads 0 as none.
    return 0;
}

std::optional<SearchType_e> SearchTypes_c::fromStoredCode(qint64 code)
{
    switch (code) {
    case 1:
        return SearchType_e::Bili;
    case 2:
        return SearchType_e::LocalSong;
    case 3:
        return SearchType_e::Playlist;
    // 5 is only read, never written: storedCode() gives 6 for AliDrive.
    case 5:
    case 6:
        return SearchType_e::AliDrive;
    case 7:
        return SearchType_e::BaiduPan;
    case 8:
        return SearchType_e::MusicCloud;
    case 9:
        return SearchType_e::Drive115;
    case 10:
        return SearchType_e::HistorySong;
    default:
        return std::nullopt;
    }
}

QString SearchTypes_c::label(SearchType_e type)
{
    switch (type) {
    case SearchType_e::Playlist:
        return SnvLangs::labelText_search_songlist();
    case SearchType_e::LocalSong:
        return SnvLangs::labelText_search_localsong();
    case SearchType_e::HistorySong:
        return SnvLangs::labelText_search_historySong();
    case SearchType_e::Bili:
        return SnvLangs::labelText_search_bili();
    case SearchType_e::AliDrive:
        return SnvLangs::labelText_search_alidrive();
    case SearchType_e::BaiduPan:
        return SnvLangs::labelText_search_baidupan();
    case SearchType_e::MusicCloud:
        return SnvLangs::labelText_search_musicDrivezq();
    case SearchType_e::Drive115:
        return SnvLangs::labelText_search_115drive();
    }
    return QString();
}

// A new source that depends on a plugin needs its own case, or the default offers it without
// asking.
std::optional<QString> SearchTypes_c::pluginFlag(SearchType_e type)
{
    switch (type) {
    case SearchType_e::Bili:
        return u"enableBili"_s;
    case SearchType_e::AliDrive:
        return u"enableAliDrive"_s;
    case SearchType_e::BaiduPan:
        return u"enableBaiduPan"_s;
    case SearchType_e::MusicCloud:
        return u"enableMusicCloud"_s;
    case SearchType_e::Drive115:
        return u"enable115Drive"_s;
    default:
        return std::nullopt;
    }
}

bool SearchTypes_c::hasView(SearchType_e type)
{
    return type == SearchType_e::Playlist || type == SearchType_e::LocalSong || type == SearchType_e::HistorySong
           || (type == SearchType_e::Bili && SearchBiliAsks::results.installed());
}

QList<SearchType_e> SearchTypes_c::offered(const std::function<bool(const QString &flag)> &pluginOn)
{
    QList<SearchType_e> out;
    for (SearchType_e t : {SearchType_e::Bili, SearchType_e::LocalSong, SearchType_e::HistorySong, SearchType_e::MusicCloud,
                           SearchType_e::Drive115, SearchType_e::AliDrive, SearchType_e::BaiduPan, SearchType_e::Playlist}) {
        if (!hasView(t))
            continue;
        const std::optional<QString> flag = pluginFlag(t);
        // An empty pluginOn counts as every plugin being off; it is tested first because calling
        // an empty std::function throws.
        if (flag && !(pluginOn && pluginOn(*flag)))
            continue;
        out << t;
    }
    return out;
}
