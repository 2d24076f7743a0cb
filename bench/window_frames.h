#pragma once
// Frames of one process's window on the X display ($DISPLAY), for benches that time what a user
// sees: each frame is kept as blocks of 4x4 pixels (their summed luminance) with the time it was
// grabbed. A frame matches another of the same size when almost no block differs: a text cursor
// or a small spinner does not count, a pane of rows does.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <QList>
#include <QRect>
#include <QtGlobal>

#include <cstdlib>
#include <vector>

class WindowFrames
{
public:
    WindowFrames() : m_display(XOpenDisplay(nullptr))
    {
        // A window that goes away while it is read is not a fault of the bench.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        if (m_display)
            m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    }
    ~WindowFrames()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    WindowFrames(const WindowFrames &) = delete;
    WindowFrames &operator=(const WindowFrames &) = delete;

    bool ok() const { return m_display != nullptr; }

    // Grabs a frame of the largest viewable top-level window of `pid`; false while it has none.
    bool grab(qint64 pid, qint64 atMs)
    {
        if (!m_display)
            return false;
        const Window w = largestWindowOf(pid);
        if (!w)
            return false;
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_display, w, &a) || a.width < 4 || a.height < 4)
            return false;
        XImage *image = XGetImage(m_display, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        Frame f{atMs, a.width / 4, a.height / 4, {}};
        f.blocks.assign(size_t(f.columns) * size_t(f.rows), 0);
        for (int y = 0; y < f.rows * 4; ++y) {
            quint16 *row = f.blocks.data() + size_t(y / 4) * size_t(f.columns);
            for (int x = 0; x < f.columns * 4; ++x) {
                const unsigned long p = image->bits_per_pixel == 32
                                            ? *reinterpret_cast<const quint32 *>(image->data + y * image->bytes_per_line + x * 4)
                                            : XGetPixel(image, x, y);
                row[x / 4] += quint16((((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 6 + (p & 0xff)) / 10);
            }
        }
        XDestroyImage(image);
        // A frame like the one before adds nothing: the earlier one has the time.
        if (m_frames.empty() || m_frames.back().columns != f.columns || m_frames.back().rows != f.rows
            || m_frames.back().blocks != f.blocks)
            m_frames.push_back(std::move(f));
        return true;
    }

    bool empty() const { return m_frames.empty(); }
    // The time of the last frame that did not match the one before it in `area` (window
    // pixels; empty: the whole window); -1 without frames.
    qint64 lastChangeMs(const QRect &area = {}) const
    {
        for (size_t i = m_frames.size(); i-- > 1;)
            if (!matches(m_frames[i], m_frames[i - 1], area))
                return m_frames[i].atMs;
        return m_frames.empty() ? -1 : m_frames.front().atMs;
    }
    // The time of the first frame that matches the last one grabbed in `area`; -1 without frames.
    qint64 firstAsLast(const QRect &area = {}) const
    {
        if (m_frames.empty())
            return -1;
        for (const Frame &f : m_frames)
            if (matches(f, m_frames.back(), area))
                return f.atMs;
        return m_frames.back().atMs;
    }
    void clear() { m_frames.clear(); }

private:
    static constexpr double kShare = 0.005;
    struct Frame
    {
        qint64 atMs;
        int columns, rows;
        std::vector<quint16> blocks;
    };

    // True when at most a small share of the blocks in `area` differ by more than a faint shade.
    static bool matches(const Frame &a, const Frame &b, const QRect &area)
    {
        if (a.columns != b.columns || a.rows != b.rows)
            return false;
        const QRect blocks = area.isEmpty() ? QRect(0, 0, a.columns, a.rows)
                                            : QRect(area.left() / 4, area.top() / 4, area.width() / 4, area.height() / 4)
                                                  .intersected(QRect(0, 0, a.columns, a.rows));
        qint64 differ = 0;
        for (int y = blocks.top(); y <= blocks.bottom(); ++y)
            for (int x = blocks.left(); x <= blocks.right(); ++x) {
                const size_t i = size_t(y) * size_t(a.columns) + size_t(x);
                if (std::abs(qint64(a.blocks[i]) - qint64(b.blocks[i])) > 16 * 8)
                    ++differ;
            }
        return double(differ) <= kShare * double(blocks.width()) * double(blocks.height());
    }

    Window largestWindowOf(qint64 pid)
    {
        Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr, best = 0;
        unsigned int count = 0;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
            return 0;
        long bestArea = 0;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(m_display, children[i], m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &after, &data) == Success && data) {
                const bool his = items == 1 && format == 32 && qint64(*reinterpret_cast<unsigned long *>(data)) == pid;
                XFree(data);
                if (his && long(a.width) * a.height > bestArea) {
                    bestArea = long(a.width) * a.height;
                    best = children[i];
                }
            }
        }
        if (children)
            XFree(children);
        return best;
    }

    Display *m_display;
    Atom m_pidAtom = 0;
    std::vector<Frame> m_frames;
};
