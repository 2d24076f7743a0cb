#pragma once
// The word-lyric plugin's configuration (karaoke lines in the overlay's floating lyric) and its
// page ("/plugins/lyricWord"). The configuration lives in settings row 1230015.

#include "core/json_node.h"
#include "kit/setting_rows.h"

#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class LyricWordConfig_c
{
public:
    static constexpr qint64 rowKey = 1230015;

    bool enableSimulate = false;
    bool forOverlayLyric = true;

    // Sets the flag and sends it to the overlay (106).
    void setForOverlayLyric(bool v);
    // Sends the flag again.
    void notify() const;

    JsonNode_c toJson() const;
    // A missing key takes its default; a value of another type is an error (none).
    static std::optional<LyricWordConfig_c> fromJsonStr(const QString &text);

    // The configuration held while the program runs (loaded from its row once).
    static LyricWordConfig_c &to();
    static QCoro::Task<> load();
    // Notifies and writes the row.
    static void save();
};

class LyricWordPage
{
public:
    // The option row "悬浮K歌歌词" (also on the lyric settings page).
    static MySettingListItemData_c createOverlayWordLyric();
    static QWidget *build();
    static void registerRoute();
};
