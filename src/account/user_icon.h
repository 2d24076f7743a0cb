#pragma once
// The avatar views: MyUserIcon shows the avatar image of any account, UserIcon the signed-in
// user's own avatar, following the user store. An empty source, or one that fails to load, shows
// the packaged default avatar at the same size.
//
//   auto *icon = new MyUserIcon(user.icon, {.width = 180, .height = 180, .circle = true, .showDefStyle = true});

#include "core/media_src/my_src.h"
#include "core/stream.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

struct MyUserIconOptions_c
{
    std::optional<double> width;  // design units
    std::optional<double> height;
    bool circle = false;
    std::optional<QString> animationTag;
    bool enableImageForegroundColor = true;
    bool showDefStyle = false;
    // For the image view's picker (tap, choose, crop, upload): the callback gets the new source
    // (empty: image removed). Kept for that picker; the view itself opens none.
    std::function<void(const MySrcImage_c &)> onImagePicker;
};

class MyUserIcon : public QWidget
{
    Q_OBJECT
public:
    static const QString defaultAsset; // "images/gravatar.jpg"

    explicit MyUserIcon(MySrcImage_c src, MyUserIconOptions_c options = {}, QWidget *parent = nullptr);

    // The type of a source without type information: always a web address.
    static MySrcType_e autoAnalyse(const QString &raw);
    // "user_icon_" + tag + the source's text form; none without a tag.
    static std::optional<QString> buildAnimationTag(const std::optional<QString> &tag, const MySrcImage_c &src);
    // The packaged default avatar.
    static QImage defaultImage();
    // The snack bar icon of a sign-in: 150 x 150 units, corners of radius 25, no night colouring.
    static MyUserIcon *snackBarIcon(const MySrcImage_c &src);

    const MySrcImage_c &src() const { return m_src; }
    std::optional<QString> animationTag() const { return buildAnimationTag(m_options.animationTag, m_src); }
    // True while the default avatar is shown (empty source or failed load).
    bool showsFallback() const { return m_fallback; }
    // A picture fetched from the network or disk has arrived (or failed).
    bool loaded() const { return m_loaded; }
    void setSrc(MySrcImage_c src);
    void setCornerRadius(double units) { m_radius = units; }

    QSize sizeHint() const override;

signals:
    void imageLoaded();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void setImage(const QImage &img);

    MySrcImage_c m_src;
    MyUserIconOptions_c m_options;
    QImage m_image;
    bool m_fallback = true;
    bool m_loaded = false;
    double m_radius = 0;
    int m_loadSerial = 0;
};

// The signed-in user's avatar: 180 x 180 units, circular, default style, rebuilt whenever the
// user store's account record changes.
class UserIcon : public QWidget
{
    Q_OBJECT
public:
    explicit UserIcon(bool isMainIcon = false, std::function<void(const MySrcImage_c &)> onImagePicker = {},
                      QWidget *parent = nullptr);
    bool isMainIcon() const { return m_isMainIcon; }
    MyUserIcon *icon() const { return m_icon; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();
    void placeIcon();

    bool m_isMainIcon = false;
    std::function<void(const MySrcImage_c &)> m_onImagePicker;
    QPointer<MyUserIcon> m_icon;
    StreamzqSubscription_c m_sub;
};
