#pragma once
// A Markdown text in the kit's styles and the current theme's colours. Links: http(s) addresses
// open in the browser; a link naming a route of the route table opens that page; anything else
// does nothing.

#include "kit/design_units.h"

#include <QTextBrowser>

#include <optional>

class MyMarkdown : public QTextBrowser
{
    Q_OBJECT
public:
    explicit MyMarkdown(QString data, std::optional<MyEdgeInsets> padding = std::nullopt, bool shrinkWrap = false,
                        QWidget *parent = nullptr);

    QString data;
    MyEdgeInsets padding;
    bool shrinkWrap;

    void setData(const QString &markdown);
    // Heading font sizes in font units, by level 1..6: 60, 56, 42, 48, 44, 40.
    static int headingUnits(int level);
    // What a tap on `href` does: "browser", "route" or "" (nothing).
    static QString linkAction(const QString &href);
    // Restyles the document for the current theme and window.
    void restyle();
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return shrinkWrap; }
    int heightForWidth(int w) const override;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void onAnchor(const QUrl &url);
};
