/*
 * Turns Markdown into a styled QTextDocument, keeping the styling in the document's own block and
 * character formats. setData parses the text and hands over to restyle, which replaces the parsed
 * formats with theme fonts and colours and leaves marks for boxes and inline code. A rebuild event
 * runs restyle again on the already styled document without parsing, so what it needs to recognise
 * must survive its own pass. paintEvent reads the box mark, and clicks go through linkAction
 * before anything opens.
 */
#include "kit/markdown_view.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "kit/kit_env.h"
#include "kit/kit_events.h"
#include "kit/route.h"
#include "kit/text_style.h"
#include "kit/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Marks quote and code blocks, drawn on rounded boxes in innerBlockColor.
constexpr int kBoxProperty = QTextFormat::UserProperty + 1;
// Marks inline code: its parsed fixed-pitch flag is gone once the fragment is restyled.
constexpr int kInlineCodeProperty = QTextFormat::UserProperty + 2;
} // namespace

MyMarkdown::MyMarkdown(QString d, std::optional<MyEdgeInsets> pad, bool shrink, QWidget *parent)
    : QTextBrowser(parent), padding(pad.value_or(MyEdgeInsets::symmetric(50, 70))), shrinkWrap(shrink)
{
    // Otherwise QTextBrowser would load a clicked link as its own document. With both off it just
    // emits anchorClicked, and onAnchor decides.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // heightForWidth adds the padding but no frame width, so a visible frame would make its result
    // too small.
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QTextBrowser::anchorClicked, this, &MyMarkdown::onAnchor);
    if (shrinkWrap) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    setData(d);
}

int MyMarkdown::headingUnits(int level)
{
    static const int sizes[] = {60, 56, 42, 48, 44, 40};
    // Levels outside 1..6 take the nearest end: 0 gives 60, 9 gives 40.
    return sizes[std::clamp(level, 1, 6) - 1];
}

QString MyMarkdown::linkAction(const QString &href)
{
    if (href.trimmed().isEmpty())
        return {};
    const QUrl url(href);
    const QString scheme = url.scheme().toLower();
    if ((scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty())
        return u"browser"_s;
    // Routes are looked up for scheme-less hrefs alone, so mailto: and the like end at the empty
    // result and are refused.
    if (scheme.isEmpty() && MyRoute_c::isRoute(href.trimmed()))
        return u"route"_s;
    return {};
}

void MyMarkdown::onAnchor(const QUrl &url)
{
    const QString href = url.toString();
    const QString action = linkAction(href);
    if (action == u"browser"_s)
        MyKit_c::openUrl(url);
    else if (action == u"route"_s)
        snvDetach(MyRoute_c::toNamedRaw(href.trimmed()), "MyMarkdown.link");
    else if (!href.trimmed().isEmpty())
        Loggerzq::to().warning(LogzqItem(u"MyMarkdown.link"_s, {{u"refused link: "_s + url.toDisplayString(QUrl::RemoveQuery)}}));
}

void MyMarkdown::setData(const QString &markdown)
{
    data = markdown;
    document()->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    restyle();
    // A new text is read from its start: the view's cursor (which it keeps in sight) at the top.
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
}

void MyMarkdown::restyle()
{
    const MyTheme_c &t = MyKit_c::theme();
    QTextDocument *doc = document();
    const QMarginsF m = padding.margins();
    setViewportMargins(int(m.left()), int(m.top()), int(m.right()), int(m.bottom()));
    // The padding already surrounds the viewport as margins; a document margin would come on top
    // of it.
    doc->setDocumentMargin(0);
    const MyTextStyle cross = MyTextStyle::cross();
    doc->setDefaultFont(cross.font());
    QPalette pal = palette();
    pal.setColor(QPalette::Text, cross.color());
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Link, t.accentColor);
    setPalette(pal);

    QTextCursor cur(doc);
    cur.beginEditBlock();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        const int level = bf.headingLevel();
        const bool quote = bf.hasProperty(QTextFormat::BlockQuoteLevel) && bf.intProperty(QTextFormat::BlockQuoteLevel) > 0;
        // One of the three signs is enough; unbreakable lines also catch code without a fence or
        // language. These properties outlive restyling because bf starts as a copy of the block's
        // format.
        const bool codeBlock = bf.hasProperty(QTextFormat::BlockCodeFence) || bf.hasProperty(QTextFormat::BlockCodeLanguage) ||
                               bf.nonBreakableLines();
        QTextCursor bc(b);
        if (quote || codeBlock) {
            bf.setProperty(kBoxProperty, true);
            bf.setLeftMargin(r(30));
            bf.setRightMargin(r(30));
            bf.setTopMargin(r(30));
            bf.setBottomMargin(r(30));
        } else {
            // Headings sit closer to the text that follows them: 10 against 20.
            bf.setBottomMargin(r(level > 0 ? 10 : 20));
        }
        bc.setBlockFormat(bf);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            QTextCharFormat cf = frag.charFormat();
            MyTextStyle st = cross;
            if (level > 0)
                st = MyTextStyle::main(headingUnits(level));
            // nf starts empty and setCharFormat replaces the fragment's format outright, so
            // whatever is not carried over from cf here (bold, italic, strike-out, link, code) is
            // lost, for this pass and for later ones.
            QTextCharFormat nf;
            nf.setFontFamilies({MyKit_c::fontFamily()});
            QFont f = st.font();
            if (cf.fontWeight() >= QFont::Bold && level == 0)
                f.setWeight(QFont::Bold);
            f.setItalic(cf.fontItalic());
            f.setStrikeOut(cf.fontStrikeOut());
            nf.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
            nf.setForeground(st.color());
            // Tested before code, so a link inside code keeps its address and the accent colour
            // but does not get the code font.
            if (cf.isAnchor()) {
                nf.setAnchor(true);
                nf.setAnchorHref(cf.anchorHref());
                nf.setForeground(t.accentColor);
            } else if (cf.fontFixedPitch() || cf.boolProperty(kInlineCodeProperty) || codeBlock) {
                // Inline code: 42 sp, weight 400, main colour on the secondary colour at 10 %.
                QFont cfnt = MyTextStyle::plain(42, t.textMainColor, 400).font();
                nf.setFont(cfnt, QTextCharFormat::FontPropertiesSpecifiedOnly);
                nf.setForeground(t.textMainColor);
                if (!codeBlock) {
                    nf.setProperty(kInlineCodeProperty, true);
                    QColor bg = t.textCrossColor;
                    bg.setAlphaF(0.1f);
                    nf.setBackground(bg);
                }
            }
            QTextCursor fc(doc);
            fc.setPosition(frag.position());
            fc.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            fc.setCharFormat(nf);
        }
    }
    cur.endEditBlock();
    // New fonts can change the height, so the parent layout has to ask for the size again.
    updateGeometry();
}

int MyMarkdown::heightForWidth(int w) const
{
    const QMarginsF m = padding.margins();
    QTextDocument *doc = document();
    // The text width belongs to the document the view also shows, so it is put back after
    // measuring. At least 1 is used because QTextDocument reads a negative width as no wrapping.
    // With 20 px of padding at each side, w = 400 lays the text out 360 wide.
    const double old = doc->textWidth();
    doc->setTextWidth(std::max(1.0, w - m.left() - m.right()));
    const double h = doc->size().height();
    doc->setTextWidth(old);
    return int(std::ceil(h + m.top() + m.bottom()));
}

QSize MyMarkdown::sizeHint() const
{
    if (!shrinkWrap)
        return QTextBrowser::sizeHint();
    const int w = width() > 0 ? width() : 400;
    return QSize(w, heightForWidth(w));
}

void MyMarkdown::resizeEvent(QResizeEvent *e)
{
    QTextBrowser::resizeEvent(e);
    if (shrinkWrap) {
        // setFixedHeight brings another resize event; the comparison ends the round once the
        // height fits the width.
        const int h = heightForWidth(width());
        if (h != height())
            setFixedHeight(h);
    }
}

void MyMarkdown::paintEvent(QPaintEvent *e)
{
    // Rounded boxes behind quotes and code blocks.
    {
        // This painter must end before the base class opens its own on the same viewport, hence
        // the inner scope. Drawing first puts the boxes under the text.
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF off(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            const QTextBlockFormat bf = b.blockFormat();
            if (!bf.boolProperty(kBoxProperty))
                continue;
            QRectF br = document()->documentLayout()->blockBoundingRect(b).translated(off);
            // The box spans the viewport whatever the block's side margins, which become the inset
            // of the text within it.
            br.setLeft(0);
            br.setRight(viewport()->width());
            br.adjust(0, -r(10), 0, r(10)); // the box takes part of the block's margins
            p.setPen(Qt::NoPen);
            p.setBrush(MyKit_c::theme().innerBlockColor);
            p.drawRoundedRect(br, r(30), r(30));
        }
    }
    QTextBrowser::paintEvent(e);
}

bool MyMarkdown::event(QEvent *e)
{
    // Calling restyle rather than setData leaves the scroll position where the reader had it.
    if (e->type() == MyKitRebuildEvent_c::type())
        restyle();
    return QTextBrowser::event(e);
}
