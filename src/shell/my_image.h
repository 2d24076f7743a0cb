#pragma once
// MyImage: the image view of covers, icons, avatars and pictures. It takes an image source and
// loads it by its type (asset, local file, file of the image cache, or network address with the
// headers its host needs), draws the theme's image frame when asked, dims pictures at night when
// allowed, plays animated pictures, and shows the caller's builders while loading, on failure or
// for an empty source. With onImagePicker it is also an image chooser: a tap offers local files,
// the picture goes through the crop page, and the result is uploaded or saved.
//
//   MyImageParams_c p;
//   p.src = song.icon;
//   p.width = p.height = r(300);
//   p.showDefStyle = true;
//   auto *view = new MyImage(p);

#include "core/media_src/my_src.h"
#include "core/net/http_types.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QMovie;
enum class MySrcType_e;

enum class MyImageProviderKind_e { Asset, File, Network };

// Where a picture comes from.
struct MyImageProvider_c
{
    MyImageProviderKind_e kind = MyImageProviderKind_e::Asset;
    QString location; // asset name, file path or address
    MyHttpHeaders headers;
    bool useDiskCache = true;
    bool keepRaw = false;
};

struct MyImageParams_c
{
    using Builder = std::function<QWidget *(const std::optional<MySrcImage_c> &)>;
    using Picked = std::function<void(std::optional<MySrcImage_c>, std::optional<QByteArray>)>;

    std::optional<MySrcImage_c> src;
    bool playGif = true;
    Builder loadingBuilder;
    Builder failedBuilder;
    std::optional<double> width;
    std::optional<double> height;
    Qt::AspectRatioMode fit = Qt::KeepAspectRatioByExpanding; // cover
    bool circle = false;
    std::optional<double> borderRadius; // pixels
    double padding = 0;
    bool enableImageForegroundColor = false;
    bool clearMemoryCacheWhenDispose = false;
    bool enableCache = true;
    bool showDefStyle = false;
    bool editorMode = false; // the crop page's picture: contain, raw data kept
    Picked onImagePicker;
    std::function<QCoro::Task<std::optional<QString>>()> pickerSavePath;
    std::optional<QString> animationTag;
    std::optional<double> pickerRatio;
};

class MyImage : public QWidget
{
    Q_OBJECT
public:
    enum class State_e { Empty, Loading, Loaded, Failed };
    using Picked = std::pair<std::optional<MySrcImage_c>, std::optional<QByteArray>>;

    explicit MyImage(MyImageParams_c params, QWidget *parent = nullptr);
    ~MyImage() override;

    const MyImageParams_c &params() const { return m_p; }
    State_e state() const { return m_state; }
    // The packaged default picture is shown (no picture source could be made).
    bool showsDefault() const { return m_default; }
    const QImage &image() const { return m_image; }
    // The view a builder made for the current state (none when the picture or nothing shows).
    QWidget *builderView() const { return m_builderView; }

    // The type assumed for a source of type Undefined (subclasses override).
    virtual MySrcType_e autoAnalyse() const;
    // The shared-element tag actually used.
    virtual std::optional<QString> buildAnimationTag(const std::optional<QString> &value) const { return value; }

    std::optional<MyImageProvider_c> getImageProvider() const;
    static std::optional<MyImageProvider_c> getImageProviderByLastType(MySrcType_e type, const QString &raw,
                                                                       bool enableCache = true, bool keepRaw = false);
    QCoro::Task<std::optional<MyImageProvider_c>> getImageProviderAsync() const;
    static QCoro::Task<std::optional<MyImageProvider_c>> getImageProviderByLastTypeAsync(MySrcType_e type, QString raw,
                                                                                          bool enableCache = true,
                                                                                          bool keepRaw = false);
    // The bytes of a provider's picture (files off the UI thread, addresses through the HTTP
    // client, with the disk cache when allowed); none on failure.
    static QCoro::Task<std::optional<QByteArray>> loadBytes(MyImageProvider_c provider);
    static QImage defaultPicture();
    static QString diskCacheFolder();

    // The chooser: a picked (and cropped) picture, uploaded or saved.
    static QCoro::Task<Picked> localImagePicker(bool upload, std::optional<QString> savePath, std::optional<double> ratio,
                                                std::optional<QString> depict = std::nullopt, bool enableEmpty = false);
    static QCoro::Task<std::optional<MySrcImage_c>> uploadImage(QByteArray bytes);
    // The built-in chooser's file-name rule (lower-case picture extensions only).
    static bool isPickableImageName(const QString &fileName);
    // Tests replace the system file chooser (answers a path or none).
    static std::function<std::optional<QString>()> &systemFileChooser();
    QCoro::Task<> onPickerTap();

    QSize sizeHint() const override;

signals:
    void imageLoaded();

protected:
    struct DeferStart_t {};
    // For subclasses that choose the picture source themselves: nothing loads until they call
    // showProvider.
    MyImage(MyImageParams_c params, DeferStart_t, QWidget *parent = nullptr);
    // Loads a provider's picture (imageLoaded when done); none shows the failure builder, else the
    // default picture.
    void showProvider(const std::optional<MyImageProvider_c> &provider);

    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void start();
    // Drops the picture shown; the serial of the load that follows.
    int clearPicture();
    void load(const MyImageProvider_c &provider, int serial);
    void showBuilder(const MyImageParams_c::Builder &builder);
    void setBytes(const QByteArray &bytes);
    QRectF frameRect() const;

    MyImageParams_c m_p;
    State_e m_state = State_e::Empty;
    bool m_default = false;
    QImage m_image;
    QByteArray m_bytes;
    QMovie *m_movie = nullptr;
    QPointer<QWidget> m_builderView;
    int m_serial = 0;
};
