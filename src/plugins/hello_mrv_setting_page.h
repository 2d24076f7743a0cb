#pragma once
// The greeting plugin's page ("/plugins/helloMRV"): a preview of the greeting with its decorative
// tile, the title, text and picture of the greeting, the way back to the defaults and the
// display time. Every edit changes PluginsStore::helloMRVConfig in place (only while one exists)
// and saves it through PluginsStore::saveHelloMRVConfig.

#include "kit/decoration.h"
#include "plugins/hello_mrv_config.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>


// The decorative tile's look: a background disc with raised shadows and a foreground ring.
struct _AnimateStyle_c
{
    std::function<MyBoxDecoration_c(double)> decoration;
    std::function<MyBoxDecoration_c(double)> fDecoration;

    static MyBoxDecoration_c defLightDecoration(double s);
    static MyBoxDecoration_c defNightDecoration(double s);
    static MyBoxDecoration_c defLightFDecoration(double s);
    static MyBoxDecoration_c defNightFDecoration(double s);
    static _AnimateStyle_c forTheme(bool light);
};

// The square tile of the info card: the ring over a disc filled with a moving mesh gradient.
class HelloMRVPreviewTile : public QWidget
{
    Q_OBJECT
public:
    explicit HelloMRVPreviewTile(QWidget *parent = nullptr);
    // 0.7 x the smaller of the available width and height.
    static double side();
    // Room around the square for the disc's shadows (also its vertical margin).
    static double shadowPad();
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
};

class HelloMiravelSettingPage
{
public:
    static QWidget *build();

    // "• 2.5秒": the display time in seconds with one decimal (2 s while unset).
    static QString timeDepict(std::optional<std::chrono::milliseconds> time);
    // The display time for a bar fraction: the whole milliseconds of v x 5000 within 1000..5000.
    static std::chrono::milliseconds timeFromFraction(double v);
    // Applies a change to the held config and saves it; nothing without a config.
    static bool edit(const std::function<void(HelloMRVConfig_c &)> &change);

    // How a text is asked (the text input page); tests replace it. None: nothing confirmed.
    static std::function<QCoro::Task<std::optional<QString>>(QString title)> &askText();
    // How a picture is picked (the image picker, saved as "HelloMRVImg"); tests replace it.
    static std::function<QCoro::Task<std::optional<MySrcImage_c>>()> &pickImage();
};
