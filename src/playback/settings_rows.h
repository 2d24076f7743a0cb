#pragma once
// The settings rows of the playback stores: typed keys with their defaults beside them
// (core/setting_key.h). A store reads its rows in its batch and writes them through write(),
// which deletes the row at the default; rows kept whatever their value go through writeKept.

#include "core/setting_key.h"

#include <optional>

#include <qcoro/qcorotask.h>

// Writes the row with the value's text, also at the default.
template<typename T>
void snvWriteKept(const SnvSettingKey_c<T> &key, const T &value)
{
    snv_setting_detail::startWrite(key.key, key.toText(value));
}

// The value of a row in a batch; nothing when it is absent or its text does not read.
template<typename T>
std::optional<T> snvRowValue(const SnvSettingKey_c<T> &key, const MyStoreRow_c *row)
{
    if (!row || !row->data)
        return std::nullopt;
    return key.parseText(*row->data);
}

// The row read by itself (outside a batch); nothing when it is absent or does not read.
template<typename T>
QCoro::Task<std::optional<T>> snvReadRow(SnvSettingKey_c<T> key)
{
    const std::optional<QString> text = co_await snv_setting_detail::read(key.key);
    if (!text)
        co_return std::nullopt;
    co_return key.parseText(*text);
}

// The player's and the audio store's rows.
struct AudioRows_c
{
    static constexpr SnvSettingKey_c<double> speed{1120002, 1.0};
    static constexpr SnvSettingKey_c<bool> loudnessEnhancer{1130000, false};
    static constexpr SnvSettingKey_c<bool> ignoreSuspend{1130002, false};
    static constexpr SnvSettingKey_c<bool> equalizer{1130005, false};
    // The equaliser band list (JSON), written by the equaliser page.
    static inline const SnvSettingKey_c<QString> equalizerBands{1130006, QString()};
    // Milliseconds of the current song; kept whatever its value.
    static constexpr SnvSettingKey_c<qint64> position{1130008, 0};
    static constexpr SnvSettingKey_c<double> volume{1130009, 1.0};
    static constexpr SnvSettingKey_c<bool> audioExclusive{1130010, false};
    static constexpr SnvSettingKey_c<double> forwordRewindStep{1130012, 5.0};
    static constexpr SnvSettingKey_c<double> pitch{1130016, 1.0};
    static constexpr SnvSettingKey_c<bool> enableVideo{1130017, false};
    static constexpr SnvSettingKey_c<qint64> autoFullScreen{1130018, 3};
    static constexpr SnvSettingKey_c<bool> mvAnime4K{1130019, false};
    static constexpr SnvSettingKey_c<bool> autoBiliMV{1130020, false};
    static constexpr SnvSettingKey_c<qint64> audioGainSendBehavior{1130023, 3};
    static constexpr SnvSettingKey_c<qint64> audioGainSendType{1130024, 1};
    // The video settings (JSON).
    static inline const SnvSettingKey_c<QString> videoConfig{1130025, QString()};
    // The audio effect code; -1 (no effect) removes the row.
    static constexpr SnvSettingKey_c<qint64> audioEffect{1130027, -1};
    static constexpr SnvSettingKey_c<bool> deviceInterruption{1130030, true};
    // Kept whatever their value.
    static constexpr SnvSettingKey_c<qint64> audioSamplerate{1131002, 0};
    static constexpr SnvSettingKey_c<bool> audioPitchCorrection{1131003, true};
};

// The source store's rows.
struct SrcRows_c
{
    // The cache and download locations (JSON).
    static inline const SnvSettingKey_c<QString> cacheConfig{1220000, QString()};
    static inline const SnvSettingKey_c<QString> downloadConfig{1220001, QString()};
    // 1 No, 2 All, 3 OnlyLongTimeNotUse.
    static constexpr SnvSettingKey_c<qint64> cleanWhenExit{1220003, 1};
    static constexpr SnvSettingKey_c<qint64> mediaCacheLimitSize{1220004, 4294967296LL};
};
