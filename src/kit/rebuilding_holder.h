#pragma once
// A holder whose one child `build` makes again each time the refresh runs; the caller subscribes
// the refresh to what the child shows (the holder's lifetime bounds the subscription).
//
//   const SnvRebuildingHolder_c r = snvRebuildingHolder([] { return buildCard(); });
//   StreamzqSubscription_c::keepWhileAlive(r.holder, ThemeStore::to().addWatcher(r.refresh));

#include <functional>

class QWidget;

struct SnvRebuildingHolder_c
{
    QWidget *holder = nullptr;
    std::function<void()> refresh;
};

// Builds the first child at once.
SnvRebuildingHolder_c snvRebuildingHolder(std::function<QWidget *()> build);
