/*
 * Asks MyGlobalStoreBase on each call and caches nothing; callers must handle null.
 */
#include "kit/list/my_setting_store_base.h"

#include "core/my_global_store_base.h"

MySettingStoreBase *MySettingStoreBase::current()
{
    return MyGlobalStoreBase::hasSetting_s() ? &MyGlobalStoreBase::setting_s() : nullptr;
}
