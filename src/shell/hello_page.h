#pragma once
// The greeting page ("/hello"): help links, recommended features or this release's news, chosen
// with a three-way switch; a tip opens a page, a web page or a help sheet.

#include "core/stream.h"
#include "shell/page_views.h"

#include <functional>
#include <optional>

enum class HelloPageShowType_e { Help, Recommend, NewFuture };

struct HelloTip_c
{
    QString title;
    QString content;
    std::optional<QString> url;
    std::optional<QString> route;
    std::function<void()> onTap;

    bool hasTarget() const { return bool(onTap) || url || route; }
};

class HelloPage : public QWidget
{
    Q_OBJECT
public:
    explicit HelloPage(QWidget *parent = nullptr);
    // The kind shown, for the whole run (starts on Recommend).
    static Streamzq_c<HelloPageShowType_e> &showType();
    static QList<HelloTip_c> tips(HelloPageShowType_e type);
    // Runs the tip's action, else opens its url (when it parses), else its route.
    static void tapTip(const HelloTip_c &tip);
    // The guide sheets' Markdown by title.
    static QString guideMarkdown(const QString &title);
    QWidget *buildSelectBtn(bool lineForm);
    QWidget *buildContent();
    static QWidget *buildBtn();
};
