#pragma once
// The settings rows of the theme store base: their keys, the start-up handlers that apply a row
// to the store (in the order the batch must run them) and the text each setter writes.
// The application's theme store merges these entries with its own rows into one batch
// (MyStore::loadRowBatch) and writes through AppHooks_c::writeSettingRow.

#include "core/my_store.h"
#include "kit/theme_store_base.h"

#include <optional>

class MyThemeStoreRows_c
{
public:
    static constexpr qint64 lightStartKey = 1210014;
    static constexpr qint64 nightStartKey = 1210015;
    static constexpr qint64 lightIndexKey = 1210001;
    static constexpr qint64 nightIndexKey = 1210002;
    static constexpr qint64 useModelKey = 1210000;
    static constexpr qint64 animatedLevelKey = 1200006;
    static constexpr qint64 nightDimKey = 1210016;
    static constexpr qint64 windowPaddingKey = 1210019;
    static constexpr qint64 windowScaleKey = 1210020;
    static constexpr qint64 lightBackgroundKey = 1210030;
    static constexpr qint64 nightBackgroundKey = 1210031;

    // The kit's entries in batch order: light start, night start, light index, night index, use
    // model (run even when missing: then Night), animation level, night dimming, padding, scale,
    // light and night backgrounds. The application inserts its own rows between them.
    static MyStoreRowBatch kitBatch(MyThemeStoreBase &store);

    // Text forms written by the setters; none deletes the row.
    static QString timeText(const QTime &t);                         // minutes after midnight
    static QString useModelText(MyThemeUseModel_e m);                // 1..4
    static std::optional<QString> animatedLevelText(MyAnimatedLevel_e l); // none at Max
    static std::optional<QString> windowScaleText(double s);         // none at 1.0
    static QString windowPaddingText(const MyPadding_c &p);
    static QString flagText(bool b);                                 // "true" / "false"
    static std::optional<QString> backgroundText(const MyThemeBackgroundImg_c &b); // none when empty

    // Readers of stored texts (none for unreadable text).
    static std::optional<int> readInt(const std::optional<QString> &text);
    static std::optional<double> readReal(const std::optional<QString> &text);
    static std::optional<bool> readFlag(const std::optional<QString> &text);
    static std::optional<QTime> readTime(const std::optional<QString> &text);
};
