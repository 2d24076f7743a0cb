#pragma once
// The pieces the more page is built from: its framed blocks in the now-playing mask colours, its
// buttons, the sheet body whose stepper follows a value, and the volume row with its mute button.

#include "core/stream.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class MyBtn;

// The colours of the now-playing screen's blocks and their texts: text, secondary, block fill,
// block border. While a mask is drawn over the background (or `maskStyle` asks for it) they are
// the theme's mask style; otherwise the kit's own text and block colours.
struct MoreMaskColors_c
{
    QColor text;
    QColor secondary;
    QColor fill;
    QColor border;
    static MoreMaskColors_c current(std::optional<bool> maskStyle = std::nullopt);
};

QColor moreText();

// A block of the page: the mask fill with a 1-pixel border, rounded.
class MoreBlock : public QWidget
{
public:
    explicit MoreBlock(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override;
};

MyBtn *moreButton(const QString &text, std::function<void()> tap, QWidget *parent = nullptr,
                  std::optional<QString> svgImg = std::nullopt);
// A sheet body whose content is built again whenever `listen`'s callback fires.
QWidget *moreStepperBody(std::function<QWidget *()> build, std::function<StreamzqSubscription_c(std::function<void()>)> listen);

// The more page's volume row: the mute button, then the volume bar and label.
#include "nowplaying/more_page.h"
QWidget *moreVolumeRow(MoreBtnWarp::VolumeOptions_c options);

// A square button of the more page drawn with the now-playing screen's own pictures: the block
// fill (selected: 0xFF66CCFF) and the picture in the text colour, or a bare white picture.
class MoreIconBtn : public QWidget
{
public:
    MoreIconBtn(QString icon, std::function<void()> tap, double size, bool bare = false, QWidget *parent = nullptr);
    void setIcon(const QString &icon);
    void setSelected(bool on);
    QString icon() const { return m_icon; }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString m_icon;
    std::function<void()> m_tap;
    bool m_bare;
    bool m_selected = false;
};
