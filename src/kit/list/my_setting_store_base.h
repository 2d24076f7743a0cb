#pragma once
// The kit's view of the settings store: what lists read (immersion model, leading images, fade
// mask, layout), each with its settings row and default. The application's settings store
// extends it, reads the rows in its batch, writes them through the keys and binds the one
// instance as MyGlobalStoreBase::setting_s.

#include "core/my_store.h"
#include "core/setting_key.h"
#include "kit/list/list_types.h"
#include "kit/theme_enums.h"

class MySettingStoreBase : public MyStore
{
    Q_OBJECT
public:
    using MyStore::MyStore;

    // MyImmersionModel_c codes (3 OnlyHide, 4 HideAndLock, 2 Disable).
    static constexpr SnvSettingKey_c<int> immersionModelRow{1200013, 3};
    static constexpr SnvSettingKey_c<bool> showIconInSongsRow{12000020, true};
    static constexpr SnvSettingKey_c<bool> showListMaskRow{12000021, false};
    // MyListLayoutType_c codes (1 Auto, 10 ListBox, 20 GridBox, 30 MultiListBox).
    static constexpr SnvSettingKey_c<int> listLayoutTypeRow{1300003, 1};

    MyImmersionModel_e immersionModel = *MyImmersionModel_c::toEnum(immersionModelRow.def);
    bool isShowIconInSongs = showIconInSongsRow.def;
    bool isShowListMask = showListMaskRow.def;
    MyListLayoutType_e listLayoutType = *MyListLayoutType_c::toEnum(listLayoutTypeRow.def);

    // The bound store, or none (tests and the overlay process run without one).
    static MySettingStoreBase *current();
};
