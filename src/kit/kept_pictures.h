#pragma once
// Pictures drawn once per look and kept for the next paints: many tiles showing the same backdrop
// or placeholder copy one picture instead of drawing rounded outlines again.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <cstddef>
#include <deque>
#include <utility>

// `box` in device pixels when the painter only scales, evenly, and the box sits on whole device
// pixels; empty otherwise (the caller then draws directly).
inline QRect wholeDeviceBox(const QPainter &p, const QRectF &box)
{
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22())
        return {};
    const QRectF device = t.mapRect(box);
    const QRect whole = device.toAlignedRect();
    return QRectF(whole) == device ? whole : QRect();
}

// The last `most` looks and their pictures; the oldest goes first.
template <typename Look, std::size_t most>
class KeptPictures_c
{
public:
    template <typename Make>
    QImage get(const Look &look, Make &&make)
    {
        for (const auto &[made, picture] : m_kept)
            if (made == look)
                return picture;
        QImage picture = make();
        if (m_kept.size() == most)
            m_kept.pop_front();
        m_kept.emplace_back(look, picture);
        return picture;
    }

private:
    std::deque<std::pair<Look, QImage>> m_kept;
};
