#pragma once
// The kit's view of the settings store: what lists read (immersion model, leading images, fade
// mask, layout). The application's settings store extends it, sets the fields from its rows and
// binds the one instance as MyGlobalStoreBase::setting_s.

#include "core/my_store.h"
#include "kit/list/list_types.h"
#include "kit/theme_enums.h"

class MySettingStoreBase : public MyStore
{
    Q_OBJECT
public:
    using MyStore::MyStore;

    MyImmersionModel_e immersionModel = MyImmersionModel_e::OnlyHide;
    bool isShowIconInSongs = true;
    bool isShowListMask = false;
    MyListLayoutType_e listLayoutType = MyListLayoutType_e::Auto;

    // The bound store, or none (tests and the overlay process run without one).
    static MySettingStoreBase *current();
};
