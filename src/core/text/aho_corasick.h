#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <utility>
#include <vector>

// One occurrence found by AhoCorasick: the pattern patternIndex covers
// [start, start + pattern length) of the searched text (UTF-16 code units).
struct ACMatch
{
    qsizetype start = 0;
    int patternIndex = 0;

    friend bool operator==(const ACMatch &, const ACMatch &) = default;
};

// Finds every occurrence of a fixed set of patterns in one pass (Aho-Corasick automaton).
// Code units are folded before matching, in patterns and text alike: A-Z to a-z, then through
// charMap (which is not consulted for A-Z). Built once; const and thread-safe afterwards.
class AhoCorasick
{
public:
    using CharMap = QHash<char16_t, char16_t>;

    struct _TrieNode
    {
        std::vector<std::pair<char16_t, int32_t>> children; // folded unit -> node, insertion order
        int32_t fail = -1;
        std::vector<int> outputs; // own patterns first, then those of the failure link
    };

    // Empty patterns keep their index but never match.
    explicit AhoCorasick(const QStringList &patterns, CharMap charMap = {});

    // Ordered by the end of the match; at one end, longest first.
    QList<ACMatch> search(QStringView text) const;
    // text without the union of all matched ranges; text itself when nothing matches.
    QString removeAll(const QString &text) const;

    const std::vector<_TrieNode> &nodes() const { return m_nodes; }
    const QStringList &patterns() const { return m_patterns; }
    const CharMap &charMap() const { return m_charMap; }

    char16_t fold(char16_t c) const
    {
        if (c >= u'A' && c <= u'Z')
            return char16_t(c + 32);
        return m_fold.empty() ? c : m_fold[c];
    }

private:
    void addPattern(const QString &pattern);
    void buildLinks();
    void buildLookup();
    int32_t child(int32_t node, char16_t unit) const;
    int32_t slowChild(int32_t node, char16_t unit) const;

    std::vector<_TrieNode> m_nodes;
    QStringList m_patterns;
    CharMap m_charMap;

    // Lookup structures derived from m_nodes for the search loop.
    std::vector<char16_t> m_fold;     // 65536 entries when charMap is not empty
    std::vector<int32_t> m_rootNext;  // 65536 entries: child of the root, 0 for none
    std::vector<uint64_t> m_edgeKeys; // open addressing: (node << 16 | unit) + 1, 0 = free
    std::vector<int32_t> m_edgeValues;
    uint64_t m_edgeMask = 0;
    std::vector<uint32_t> m_outBegin; // per node, into m_outFlat (size nodes + 1)
    std::vector<int32_t> m_outFlat;
    std::vector<int32_t> m_patternLength;
};
