#pragma once
// Song title analysis: a title (and an optional known artist, such as a video's uploader) becomes
// a clean name, the artists found, a flag telling how the name was isolated, and the tags taken
// out. Stop phrases and artist words are matched in one pass each (AhoCorasick), ignoring case
// and reading traditional characters as simplified.
//
//   auto [name, artists] = SongNameAnalyse_c::songNameAnalyse().getNameArtist(u"晴天【DJ版】"_s);
//   QString q = LyricSearchStrAnalyse::lyricSearchStrAnalyse().createLyricSearchStr(name, artist);

#include "core/containers.h"
#include "core/text/aho_corasick.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct SongNameAnalyseResult_c
{
    QString name;
    QStringList artists; // insertion order, no exact repeats
    std::optional<bool> flag;
    QString removedTags;
};

class SongNameAnalyseBase_c
{
public:
    virtual ~SongNameAnalyseBase_c();

    SongNameAnalyseResult_c analyse(const QString &title, const std::optional<QString> &artist = std::nullopt) const;

    // ---- class-wide tables
    static const AhoCorasick::CharMap &chineseCodeDict();
    // Combined artist names (holding a separator) to their canonical form ("" when canonical).
    static const IgnoreCaseMapzq_c<QString> &artistCombinaWord();
    // Artist words to their canonical names ("" when canonical); holds the combined names too.
    static const IgnoreCaseMapzq_c<QString> &artistTagWord();
    static const IgnoreCaseMapzq_c<QStringList> &artistTagWordVK();
    static const AhoCorasick &artistSearcher();
    static const AhoCorasick &artistCombinaSearcher();
    // The rows of the two artist tables (the combined names first in artistTagWord's rows).
    static const QList<QPair<QString, QString>> &artistCombinaRows();
    static const QList<QPair<QString, QString>> &artistTagRows();
    // The edge marks and their partners.
    static const QHash<char16_t, char16_t> &pairTable();
    static AhoCorasick::CharMap mapStringToCode(const QList<QPair<QString, QString>> &table);

    const IgnoreCaseSetzq_c &unavailWords() const { return m_unavailWord; }
    const IgnoreCaseSetzq_c &ignoredTags() const { return m_ignoreTag; }
    const IgnoreCaseMapzq_c<QString> &tagWords() const { return m_tagWord; }

protected:
    explicit SongNameAnalyseBase_c(bool lyricSearch);
    void buildSearcher();
    const bool m_lyricSearch;

private:
    IgnoreCaseSetzq_c m_unavailWord;
    IgnoreCaseSetzq_c m_ignoreTag;
    IgnoreCaseMapzq_c<QString> m_tagWord;
    std::unique_ptr<AhoCorasick> m_unavailWordSearcher;
};

class SongNameAnalyse_c : public SongNameAnalyseBase_c
{
public:
    SongNameAnalyse_c();
    static const SongNameAnalyse_c &songNameAnalyse();
    std::pair<QString, QStringList> getNameArtist(const QString &title, const std::optional<QString> &artist = std::nullopt) const;
};

class LyricSearchStrAnalyse : public SongNameAnalyseBase_c
{
public:
    LyricSearchStrAnalyse();
    static const LyricSearchStrAnalyse &lyricSearchStrAnalyse();
    QString createLyricSearchStr(const QString &name, const QString &artist, bool weakArtist = false) const;
};
