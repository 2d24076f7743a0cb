#pragma once
// Whether the desktop composites windows: a translucent full-screen window (the screen mask)
// shows the screen through it only then; without a compositor X draws it opaque.
//
//   PlatformCompositorWatch_c watch([] { /* the compositor went */ });

#include <functional>
#include <memory>

class PlatformCompositor_c
{
public:
    // On X: a compositing manager owns the selection "_NET_WM_CM_S<screen>". Elsewhere (Wayland
    // composites always; offscreen shows nothing): true.
    static bool isActive();
};

// Watches the compositor's selection while it lives: `lost` runs (on the UI thread) each time the
// selection's owner changes and nothing composites any more (the compositor ended, crashed or
// gave the selection up), `gained` (when given) each time it changes and a compositor owns it.
// Nothing off X.
class PlatformCompositorWatch_c
{
public:
    explicit PlatformCompositorWatch_c(std::function<void()> lost, std::function<void()> gained = {});
    ~PlatformCompositorWatch_c();
    PlatformCompositorWatch_c(const PlatformCompositorWatch_c &) = delete;
    PlatformCompositorWatch_c &operator=(const PlatformCompositorWatch_c &) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
