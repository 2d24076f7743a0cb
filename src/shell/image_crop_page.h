#pragma once
// The image crop page ("/global/editImage"): the picture with a crop frame the user drags and
// zooms, and the buttons that answer the cropped bytes (or the original ones for the
// administrator) as the route result.

#include "core/media_src/my_src.h"
#include "shell/image_crop_codec.h"
#include "shell/page_views.h"

#include <QImage>
#include <QMetaType>

#include <optional>

struct EditImagePageArg_c
{
    MySrcImage_c image;
    std::optional<double> initCropRatio;
    std::optional<double> cropRatio;
};
Q_DECLARE_METATYPE(EditImagePageArg_c)

// The crop editor: the upright image fitted into the box, the crop frame in image pixels, corner
// handles (held to the ratio when one is set), moving by dragging inside, zoom by the wheel.
class SnvCropEditor : public QWidget
{
    Q_OBJECT
public:
    explicit SnvCropEditor(QWidget *parent = nullptr);
    void setImage(QImage upright, std::optional<double> initRatio, std::optional<double> ratio);
    bool loaded() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }
    QRectF cropRect() const { return m_crop; }
    void setCropRect(const QRectF &r);
    double rotation() const { return m_rotation; }
    double zoom() const { return m_zoom; }
    static constexpr double maxZoom = 8.0;
    // The frame of the ratio, as large as fits and centred in the image; the whole image without.
    static QRectF initialCrop(QSize image, std::optional<double> ratio);
    // The frame after dragging corner `corner` (0 top-left, 1 top-right, 2 bottom-right,
    // 3 bottom-left) to `to`, held to `ratio` and inside the image.
    static QRectF dragCorner(QRectF crop, int corner, QPointF to, std::optional<double> ratio, QSize image);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    QRectF imageBox() const;  // where the image is drawn, in widget pixels
    QPointF toImage(QPointF p) const;
    QImage m_image;
    QRectF m_crop;
    std::optional<double> m_ratio;
    double m_rotation = 0;
    double m_zoom = 1;
    int m_dragCorner = -1;
    bool m_moving = false;
    QPointF m_last;
};

class EditImagePage : public MyPageBase
{
    Q_OBJECT
public:
    explicit EditImagePage(const QVariant &arguments, QWidget *parent = nullptr);
    EditImagePageArg_c imageArg;
    SnvCropEditor *editor() const { return m_editor; }
    // The image source's bytes once loaded (loading runs off the UI thread from the constructor).
    QByteArray sourceBytes() const { return m_bytes; }
    // The load has finished, with the image or without.
    bool sourceLoaded() const { return m_loaded; }
    // Confirm: the cropped bytes, or none (the page then stays open).
    QCoro::Task<std::optional<QByteArray>> cropImageData();
    QCoro::Task<> onConfirm();
    QCoro::Task<> onOriginal();
    // The administrator account of the maker's server.
    static bool showsOriginalButton();
    // Reads a local picture and opens the page on it; the edited bytes, or none.
    static QCoro::Task<std::optional<QByteArray>> editFile(QString path, std::optional<double> ratio);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void relayoutButtons();
    QCoro::Task<> loadSource();
    SnvCropEditor *m_editor = nullptr;
    bool m_loaded = false;
    class QBoxLayout *m_bodyLayout = nullptr;
    class QBoxLayout *m_btnLayout = nullptr;
    QWidget *m_btnBox = nullptr;
    QByteArray m_bytes;
};
