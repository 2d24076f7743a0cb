#pragma once
// The scrolling-text screen plugin: a text running endlessly across the full-screen main window
// in large letters, with its settings page. Its configuration lives in settings row 1230018.

#include "core/json_node.h"

#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class ScrollBarrageConfig_c
{
public:
    static constexpr qint64 rowKey = 1230018;

    std::shared_ptr<QString> text = std::make_shared<QString>();
    std::optional<QColor> fontColor; // none: 0xFF66CCFF
    std::optional<QColor> bgColor;   // none: black

    QColor shownFontColor() const { return fontColor.value_or(QColor::fromRgba(0xFF66CCFF)); }
    QColor shownBgColor() const { return bgColor.value_or(QColor(0, 0, 0)); }

    // {"text", "fontColor", "bgColor"}; colours as "#aarrggbb" or null.
    JsonNode_c toJson() const;
    // None when the text is not a JSON object of that shape; unreadable colours read as none.
    static std::optional<ScrollBarrageConfig_c> fromJsonStr(const QString &text);
    static QString colorText(const QColor &c);
    static std::optional<QColor> parseColor(const QString &text);
};

class ScrollBarrage_c
{
public:
    // The configuration held while the program runs (loaded from its row once).
    static ScrollBarrageConfig_c &config();
    static QCoro::Task<> load();
    // Writes the configuration's JSON text into its row.
    static void save();

    static QWidget *settingPage();
    static QWidget *viewPage();
    static void registerRoutes();
};

// The banner: the text (or "请输入弹幕内容") running right to left without pause, a quarter turn
// clockwise in a portrait window.
class ScrollBarrageBanner_c : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollBarrageBanner_c(QWidget *parent = nullptr);
    QString shownText() const;
    double fontPixelSize() const;
    double speed() const; // pixels per second
    bool turned() const { return width() < height(); }
    // The offset of the text's left edge from the start of its run after `ms`.
    double offsetAt(qint64 ms) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QElapsedTimer m_clock;
};
