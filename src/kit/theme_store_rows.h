#pragma once
// The settings rows of the theme store base: each key with its default and text form, and the
// start-up handlers that apply a row to the store (in the order the batch must run them).
// The application's theme store merges these entries with its own rows into one batch
// (MyStore::loadRowBatch) and writes through the keys (SnvSettingKey_c::write: no row at the
// default).

#include "core/my_store.h"
#include "core/setting_key.h"
#include "kit/theme_store_base.h"

#include <optional>

class MyThemeStoreRows_c
{
public:
    // Times of day in minutes after midnight (0 .. 1439).
    static constexpr SnvSettingKey_c<int> lightStart{1210014, 7 * 60};
    static constexpr SnvSettingKey_c<int> nightStart{1210015, 18 * 60};
    // MyThemeIndex_c codes: 0 tavrelLight, 1 tavrelNight.
    static constexpr SnvSettingKey_c<int> lightIndex{1210001, 0};
    static constexpr SnvSettingKey_c<int> nightIndex{1210002, 1};
    // MyThemeUseModel_c codes 1..4; Night (2) when absent.
    static constexpr SnvSettingKey_c<int> useModel{1210000, 2};
    // MyAnimatedLevel_c codes 10..50; Max (50) when absent.
    static constexpr SnvSettingKey_c<int> animatedLevel{1200006, 50};
    static constexpr SnvSettingKey_c<bool> nightDim{1210016, false};
    // MyPadding_c::toJsonStr; no row for none.
    static constexpr qint64 windowPaddingKey = 1210019;
    static inline const SnvSettingKey_c<QString> windowPadding{windowPaddingKey, QString()};
    static constexpr SnvSettingKey_c<double> windowScale{1210020, 1.0};
    // The range the scale setting offers. A stored scale is brought into it, so no row can leave
    // an unusable window at start; zero, a negative or unreadable scale reads as 1.0.
    static constexpr double windowScaleMin = 0.5;
    static constexpr double windowScaleMax = 1.5;
    static double storedWindowScale(double scale);
    // MyThemeBackgroundImg_c::toJsonStr; no row for an empty background.
    static constexpr qint64 lightBackgroundKey = 1210030;
    static constexpr qint64 nightBackgroundKey = 1210031;
    static inline const SnvSettingKey_c<QString> lightBackground{lightBackgroundKey, QString()};
    static inline const SnvSettingKey_c<QString> nightBackground{nightBackgroundKey, QString()};

    // The kit's entries in batch order: light start, night start, light index, night index, use
    // model (run even when missing: then Night), animation level, night dimming, padding, scale,
    // light and night backgrounds. The application inserts its own rows between them. A row that
    // cannot be read leaves the store as it is.
    static MyStoreRowBatch kitBatch(MyThemeStoreBase &store);

    // A stored time of day (minutes after midnight), nothing when out of range.
    static std::optional<QTime> timeOf(int minutes);
    static int minutesOf(const QTime &t) { return t.hour() * 60 + t.minute(); }

    // The application's theme store names the rows by number and writes these texts (nothing:
    // no row); it moves to the keys above (SnvSettingKey_c::write deletes every row at its
    // default, where some of these texts still write it).
    static constexpr qint64 lightStartKey = lightStart.key;
    static constexpr qint64 nightStartKey = nightStart.key;
    static constexpr qint64 lightIndexKey = lightIndex.key;
    static constexpr qint64 nightIndexKey = nightIndex.key;
    static constexpr qint64 useModelKey = useModel.key;
    static constexpr qint64 animatedLevelKey = animatedLevel.key;
    static constexpr qint64 nightDimKey = nightDim.key;
    static constexpr qint64 windowScaleKey = windowScale.key;
    static QString timeText(const QTime &t);                                       // always a row
    static QString useModelText(MyThemeUseModel_e m);                              // always a row
    static std::optional<QString> animatedLevelText(MyAnimatedLevel_e l);          // none at Max
    static std::optional<QString> windowScaleText(double s);                       // none at 1.0
    static QString windowPaddingText(const MyPadding_c &p);                        // always a row
    static QString flagText(bool b);                                               // always a row
    static std::optional<QString> backgroundText(const MyThemeBackgroundImg_c &b); // none when empty
    // Readers of stored texts, the keys' parsers (none for unreadable text).
    static std::optional<int> readInt(const std::optional<QString> &text);
    static std::optional<double> readReal(const std::optional<QString> &text);
    static std::optional<bool> readFlag(const std::optional<QString> &text);
};
