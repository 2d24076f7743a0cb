// Walks the program's sources for the icon and picture names they ask the kit to draw and fails on
// a name without a packaged SVG: a missing file draws as an empty square at run time.
//
// Names are found where the code hands one over: the icon fields of buttons and rows
// (svgName, svgImg, leaderSvgName, ...), the kit's drawing calls, calls of any function whose
// parameter is named for an icon or picture (helpers such as linkRow or songMenuRow), and the
// return values of functions named ...Icon(). Tinted icons live in ":/kit/icons", pictures in
// ":/kit/icons/img"; shellIcon() names the shell's own folder, the now-playing views their own.
#include "kit_fixture.h"

#include "kit/icons.h"
#include "kit/painted_shapes.h"
#include "kit/text_views.h"

#include <QDir>
#include <QDirIterator>
#include <QGridLayout>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

enum class IconScanKind_e { Tinted, Picture, Shell, Warp };

struct IconScanUse_c
{
    QString name;
    IconScanKind_e kind;
    QString where;
};

QString iconScanRoot() { return QString::fromUtf8(SONVIA_SOURCE_DIR); }

// The text with comments, character literals and raw strings blanked (line breaks kept), so that
// brackets and quotes in them do not mislead the scan.
QString iconScanStrip(const QString &s)
{
    QString out = s;
    const qsizetype n = s.size();
    auto blank = [&out](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (out[k] != u'\n')
                out[k] = u' ';
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        qsizetype j = i + 1;
        if (c == u'/' && next == u'/') {
            j = s.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            blank(i, j);
        } else if (c == u'/' && next == u'*') {
            j = s.indexOf(u"*/"_s, i + 2);
            j = j < 0 ? n : j + 2;
            blank(i, j);
        } else if (c == u'R' && next == u'"') {
            const qsizetype open = s.indexOf(u'(', i + 2);
            const QString close = u')' + s.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = open < 0 ? -1 : s.indexOf(close, open);
            j = end < 0 ? n : end + close.size();
            blank(i, j);
        } else if (c == u'"') {
            while (j < n && s[j] != u'"')
                j += s[j] == u'\\' ? 2 : 1;
            j = std::min(n, j + 1);
        } else if (c == u'\'' && !(i > 0 && s[i - 1].isDigit())) {
            while (j < n && s[j] != u'\'')
                j += s[j] == u'\\' ? 2 : 1;
            j = std::min(n, j + 1);
            blank(i, j);
        }
        i = j;
    }
    return out;
}

QHash<QString, QString> iconScanSources()
{
    QHash<QString, QString> out;
    QDirIterator it(iconScanRoot() + u"/src"_s, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.insert(path.mid(iconScanRoot().size() + 1), iconScanStrip(QString::fromUtf8(f.readAll())));
    }
    return out;
}

// Index of the bracket closing the one at `open`, skipping string and character literals; -1 if none.
qsizetype iconScanClose(const QString &s, qsizetype open)
{
    int depth = 0;
    for (qsizetype j = open; j < s.size(); ++j) {
        const QChar c = s[j];
        if (c == u'"') {
            for (++j; j < s.size() && s[j] != c; ++j)
                if (s[j] == u'\\')
                    ++j;
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0)
                return j;
        }
    }
    return -1;
}

// Top-level comma-separated parts of an argument or parameter list.
QStringList iconScanSplit(const QString &s)
{
    QStringList out;
    QString cur;
    int depth = 0;
    for (qsizetype k = 0; k < s.size(); ++k) {
        const QChar c = s[k];
        if (c == u'"') {
            const qsizetype from = k;
            for (++k; k < s.size() && s[k] != u'"'; ++k)
                if (s[k] == u'\\')
                    ++k;
            cur += s.mid(from, k - from + 1);
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}')
            --depth;
        if (c == u',' && depth == 0) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

QStringList iconScanLiterals(const QString &expr)
{
    static const QRegularExpression re(uR"re(u"([^"\\]*)"_s|QStringLiteral\("([^"\\]*)"\))re"_s);
    QStringList out;
    for (auto it = re.globalMatch(expr); it.hasNext();) {
        const auto m = it.next();
        out << (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2));
    }
    return out;
}

int iconScanLine(const QString &s, qsizetype at) { return int(s.left(at).count(u'\n')) + 1; }

IconScanKind_e iconScanKindOf(const QString &name)
{
    static const QRegularExpression pic(u"img|image|picture"_s, QRegularExpression::CaseInsensitiveOption);
    if (name.startsWith(u"shell"_s))
        return IconScanKind_e::Shell;
    return pic.match(name).hasMatch() ? IconScanKind_e::Picture : IconScanKind_e::Tinted;
}

// The icon-taking parameters (index -> kind) of the functions declared in one file's text.
QHash<QString, QHash<int, IconScanKind_e>> iconScanParams(const QString &s)
{
    static const QRegularExpression call(uR"re(\b([A-Za-z_]\w*)\s*\()re"_s);
    static const QRegularExpression param(uR"re(^\s*(?:const\s+)?(?:QString|std::optional<QString>)\s*&?\s*([A-Za-z_]\w*)\s*(?:=.*)?$)re"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression iconish(u"svg|icon|img|image|picture"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pictureOwner(u"SvgImg|Image"_s);
    QHash<QString, QHash<int, IconScanKind_e>> out;
    for (auto it = call.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const qsizetype close = iconScanClose(s, m.capturedEnd() - 1);
        if (close < 0)
            continue;
        const QStringList params = iconScanSplit(s.mid(m.capturedEnd(), close - m.capturedEnd()));
        QHash<int, IconScanKind_e> found;
        for (int i = 0; i < params.size(); ++i) {
            const auto pm = param.match(params[i]);
            if (!pm.hasMatch() || !iconish.match(pm.captured(1)).hasMatch())
                continue;
            found.insert(i, pictureOwner.match(m.captured(1)).hasMatch() ? IconScanKind_e::Picture : iconScanKindOf(pm.captured(1)));
        }
        if (!found.isEmpty())
            out.insert(m.captured(1), found);
    }
    return out;
}

QList<IconScanUse_c> iconScanUses()
{
    const QHash<QString, QString> files = iconScanSources();
    // Helpers are matched in their own file first, else by a name declared in one file only.
    QHash<QString, QHash<QString, QHash<int, IconScanKind_e>>> perFile;
    QHash<QString, QList<QHash<int, IconScanKind_e>>> byName;
    for (auto it = files.begin(); it != files.end(); ++it) {
        perFile.insert(it.key(), iconScanParams(it.value()));
        const auto &own = perFile[it.key()];
        for (auto f = own.begin(); f != own.end(); ++f)
            byName[f.key()] << f.value();
    }
    // Declarations and definitions of one function in a header and its source count once.
    for (auto it = byName.begin(); it != byName.end(); ++it) {
        QList<QHash<int, IconScanKind_e>> distinct;
        for (const auto &d : it.value())
            if (!distinct.contains(d))
                distinct << d;
        it.value() = distinct;
    }

    static const QRegularExpression field(
        uR"re((?:\.|->|\b)(svgName|svgImg|leaderSvgName|leaderSvgImg|actionIcon|titleSvgImg|leadSvgName|leadingSvgImg|m_icon)\s*=\s*([^;,}]*))re"_s);
    static const QRegularExpression shell(uR"re(\bshellIcon\(\s*u"([^"]*)"_s)re"_s);
    static const QRegularExpression draw(uR"re(\b(MySvg::paint|MySvgImage::paint|snvWarpIcon)\s*\()re"_s);
    // A call, template arguments allowed (choiceRow<int>(...)).
    static const QRegularExpression call(uR"re(\b([A-Za-z_]\w*)\s*(?:<[^<>;(){}]*>)?\s*\()re"_s);
    static const QRegularExpression plainArg(
        uR"re(^\s*(?:u"[^"]*"_s|QStringLiteral\("[^"]*"\)|[^"?]*\?\s*u"[^"]*"_s\s*:\s*u"[^"]*"_s)\s*$)re"_s);
    static const QRegularExpression iconFn(uR"re(\b(\w*[Ii]con)\s*\(\s*\)\s*(?:const\s*)?\{)re"_s);
    static const QRegularExpression ret(uR"re(\breturn\s+([^;]*);)re"_s);

    QList<IconScanUse_c> uses;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString &path = it.key();
        const QString &s = it.value();
        // The now-playing views draw through their own folder before the kit's.
        const bool warp = path.startsWith(u"src/nowplaying/"_s);
        auto add = [&](const QString &name, IconScanKind_e kind, qsizetype at) {
            if (warp && kind == IconScanKind_e::Tinted)
                kind = IconScanKind_e::Warp;
            uses << IconScanUse_c{name, kind, path + u':' + QString::number(iconScanLine(s, at))};
        };
        for (auto m = field.globalMatch(s); m.hasNext();) {
            const auto f = m.next();
            if (f.captured(2).contains(u"shellIcon("_s))
                continue;
            for (const QString &n : iconScanLiterals(f.captured(2)))
                add(n, iconScanKindOf(f.captured(1)), f.capturedStart());
        }
        for (auto m = shell.globalMatch(s); m.hasNext();) {
            const auto f = m.next();
            add(f.captured(1), IconScanKind_e::Shell, f.capturedStart());
        }
        for (auto m = draw.globalMatch(s); m.hasNext();) {
            const auto f = m.next();
            const qsizetype close = iconScanClose(s, f.capturedEnd() - 1);
            const QStringList args = iconScanSplit(s.mid(f.capturedEnd(), close - f.capturedEnd()));
            if (args.size() < 3 || args[2].contains(u"shellIcon("_s))
                continue;
            const IconScanKind_e kind = f.captured(1) == u"MySvgImage::paint"_s ? IconScanKind_e::Picture
                                        : f.captured(1) == u"snvWarpIcon"_s   ? IconScanKind_e::Warp
                                                                               : IconScanKind_e::Tinted;
            for (const QString &n : iconScanLiterals(args[2]))
                add(n, kind, f.capturedStart());
        }
        const auto &own = perFile[path];
        for (auto m = call.globalMatch(s); m.hasNext();) {
            const auto f = m.next();
            const QString name = f.captured(1);
            const QHash<int, IconScanKind_e> *params = nullptr;
            if (const auto hit = own.constFind(name); hit != own.cend())
                params = &hit.value();
            else if (byName.value(name).size() == 1)
                params = &byName[name].front();
            if (!params || name == u"paint"_s)
                continue;
            const qsizetype close = iconScanClose(s, f.capturedEnd() - 1);
            if (close < 0)
                continue;
            const QStringList args = iconScanSplit(s.mid(f.capturedEnd(), close - f.capturedEnd()));
            for (auto p = params->begin(); p != params->end(); ++p) {
                if (p.key() >= args.size() || args[p.key()].contains(u"shellIcon("_s) || !plainArg.match(args[p.key()]).hasMatch())
                    continue;
                for (const QString &n : iconScanLiterals(args[p.key()]))
                    add(n, p.value(), f.capturedStart());
            }
        }
        for (auto m = iconFn.globalMatch(s); m.hasNext();) {
            const auto f = m.next();
            const qsizetype close = iconScanClose(s, f.capturedEnd() - 1);
            const QString body = s.mid(f.capturedEnd(), close - f.capturedEnd());
            for (auto r = ret.globalMatch(body); r.hasNext();) {
                const QString expr = r.next().captured(1);
                const IconScanKind_e kind = expr.contains(u"shellIcon("_s) ? IconScanKind_e::Shell : IconScanKind_e::Tinted;
                for (const QString &n : iconScanLiterals(expr))
                    add(n, kind, f.capturedStart());
            }
        }
    }
    // Only names: empty texts, paths and captions in the same expressions are not icons.
    static const QRegularExpression isName(uR"re(^(?:[A-Za-z][\w\-]*|(?:\.\./)+[\w/\-]+)$)re"_s);
    QList<IconScanUse_c> names;
    for (const IconScanUse_c &u : uses)
        if (isName.match(u.name).hasMatch())
            names << u;
    return names;
}

bool iconScanExists(const IconScanUse_c &u)
{
    auto at = [](const QString &base, const QString &name) { return QFile::exists(QDir::cleanPath(base + u'/' + name + u".svg"_s)); };
    const QString res = iconScanRoot() + u"/resources"_s;
    switch (u.kind) {
    case IconScanKind_e::Tinted: return at(u":/kit/icons"_s, u.name);
    case IconScanKind_e::Picture: return at(u":/kit/icons/img"_s, u.name);
    case IconScanKind_e::Shell: return at(res + u"/shell/icons"_s, u.name);
    case IconScanKind_e::Warp: return at(res + u"/nowplaying/icons"_s, u.name) || at(u":/kit/icons"_s, u.name);
    }
    return false;
}

} // namespace

TEST(IconNamesTest, ScannerFindsTheNamesOfEveryKindOfHandOver)
{
    // Known hand-overs of each form the scanner reads; if one of these goes unseen the scan is blind.
    const QList<IconScanUse_c> uses = iconScanUses();
    auto seen = [&](const QString &name, IconScanKind_e kind, const QString &file) {
        for (const IconScanUse_c &u : uses)
            if (u.name == name && u.kind == kind && u.where.startsWith(file))
                return true;
        return false;
    };
    EXPECT_TRUE(seen(u"cancel"_s, IconScanKind_e::Tinted, u"src/kit/popup/my_popup_sheet.cpp"_s)); // field
    EXPECT_TRUE(seen(u"sort"_s, IconScanKind_e::Tinted, u"src/kit/list/list_item_view.cpp"_s));     // draw call
    EXPECT_TRUE(seen(u"setClocking"_s, IconScanKind_e::Tinted, u"src/mainpages/main_drawer.cpp"_s)); // helper argument
    EXPECT_TRUE(seen(u"exit"_s, IconScanKind_e::Picture, u"src/mainpages/main_drawer.cpp"_s));      // picture field
    EXPECT_TRUE(seen(u"home_1"_s, IconScanKind_e::Shell, u"src/shell/tabs_page.cpp"_s));            // shell folder
    EXPECT_TRUE(seen(u"eye_l"_s, IconScanKind_e::Tinted, u"src/kit/inputs.cpp"_s));                 // ...Icon() return
    EXPECT_GT(uses.size(), 150);
}

TEST(IconNamesTest, EveryNameTheCodeDrawsHasAnSvg)
{
    QStringList missing;
    for (const IconScanUse_c &u : iconScanUses()) {
        if (iconScanExists(u))
            continue;
        const char *kind = u.kind == IconScanKind_e::Picture ? "picture" : u.kind == IconScanKind_e::Shell ? "shell icon" : "icon";
        missing << QString::fromLatin1(kind) + u" \""_s + u.name + u"\" at "_s + u.where;
    }
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

TEST(IconNamesTest, EveryPackagedSvgDraws)
{
    // A file that exists but does not parse draws as empty as a missing one.
    for (const QString &dir : {u":/kit/icons"_s, u":/kit/icons/img"_s}) {
        QDirIterator it(dir, {u"*.svg"_s}, QDir::Files);
        int count = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QSvgRenderer r(path);
            EXPECT_TRUE(r.isValid()) << path.toStdString();
            EXPECT_FALSE(r.defaultSize().isEmpty()) << path.toStdString();
            ++count;
        }
        EXPECT_GT(count, 0) << dir.toStdString();
    }
}

// Drawn tinted at a list's size, every packaged icon shows a shape: none is a plain block or
// empty (a user sees a white square on a highlighted button otherwise).
TEST(IconNamesTest, EveryPackagedIconHasAShape)
{
    QDirIterator it(u":/kit/icons"_s, {u"*.svg"_s}, QDir::Files);
    QStringList faults;
    while (it.hasNext()) {
        const QString path = it.next();
        QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(path).render(&p, QRectF(0, 0, 48, 48));
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), Qt::white);
        }
        if (const QString fault = MyPaintedShapes_c::shapeFault(img); !fault.isEmpty())
            faults << it.fileInfo().completeBaseName() + u' ' + fault;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

namespace {
QStringList iconScanPackaged(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, {u"*.svg"_s}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        out << it.fileInfo().completeBaseName();
    }
    out.sort();
    return out;
}

// A grid of every packaged icon (tinted in the theme's button colour) or picture, each with its name.
QWidget *iconScanSheet(bool pictures)
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    const QStringList names = iconScanPackaged(pictures ? u":/kit/icons/img"_s : u":/kit/icons"_s);
    for (int i = 0; i < names.size(); ++i) {
        auto *cell = new QWidget;
        auto *l = new QVBoxLayout(cell);
        l->setContentsMargins(2, 2, 2, 2);
        if (pictures)
            l->addWidget(new MySvgImage(names[i], 48.0), 0, Qt::AlignHCenter);
        else
            l->addWidget(new MySvg(names[i], 48.0, MyKit_c::theme().btnColor), 0, Qt::AlignHCenter);
        auto *t = new MyTextCross(names[i], MyTextStyle::cross(30));
        t->align = Qt::AlignCenter;
        l->addWidget(t);
        cell->setFixedSize(130, 86);
        grid->addWidget(cell, i / 8, i % 8);
    }
    return w;
}
} // namespace

class IconSheetsTest : public KitTest
{
};

TEST_F(IconSheetsTest, RendersEveryIconAndPicture)
{
    renderBoth(u"icons_tinted"_s, [] { return iconScanSheet(false); });
    renderBoth(u"icons_pictures"_s, [] { return iconScanSheet(true); });
    // A packaged picture really puts colour on the page.
    std::unique_ptr<QWidget> one(new MySvgImage(u"setting"_s, 48.0));
    const QImage img = grab(one.get(), QSize(48, 48));
    EXPECT_TRUE(hasColor(img, QColor(0x6B, 0x84, 0xA8), 10));
}
