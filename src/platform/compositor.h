#pragma once
// Whether the desktop composites windows: a translucent full-screen window (the screen mask)
// shows the screen through it only then; without a compositor X draws it opaque.

class PlatformCompositor_c
{
public:
    // On X: a compositing manager owns the selection "_NET_WM_CM_S<screen>". Elsewhere (Wayland
    // composites always; offscreen shows nothing): true.
    static bool isActive();
};
