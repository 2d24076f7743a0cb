/*
 * Builds a trie of the folded patterns, gives it failure links, then flattens it into tables for
 * the search loop. The constructor's order matters: patterns are folded as they are added, links
 * need the whole trie, and the lookup tables copy the finished links' outputs. search walks the
 * text once over those tables, and removeAll cuts the union of its matches out of the text. Node 0
 * is the root throughout.
 */
#include "core/text/aho_corasick.h"

#include <algorithm>
#include <deque>

namespace {

// The node sits above the 16 bits of the unit, so each edge has its own key. The + 1 keeps a key
// off 0, the mark of a free slot: node 1 with 'a' (0x61) gives 0x10062.
uint64_t edgeKey(int32_t node, char16_t unit) { return ((uint64_t(uint32_t(node)) << 16) | unit) + 1; }

// Callers mask the low bits of the result, so the shift moves down the better mixed upper bits of
// the product.
uint64_t mix(uint64_t k) { return (k * 0x9E3779B97F4A7C15ull) >> 29; }

} // namespace

AhoCorasick::AhoCorasick(const QStringList &patterns, CharMap charMap) : m_charMap(std::move(charMap))
{
    if (!m_charMap.isEmpty()) {
        m_fold.resize(0x10000);
        // Starts as the identity, so units outside the map fold to themselves. The counter is 32
        // bits wide because a char16_t would wrap to 0 and never end the loop.
        for (uint32_t c = 0; c < 0x10000; ++c)
            m_fold[c] = char16_t(c);
        for (auto it = m_charMap.cbegin(); it != m_charMap.cend(); ++it)
            m_fold[it.key()] = it.value();
    }
    m_nodes.emplace_back();
    for (const QString &p : patterns)
        addPattern(p);
    buildLinks();
    buildLookup();
}

// Linear scan of the children, for building only: child() needs the tables that buildLookup fills
// last.
int32_t AhoCorasick::slowChild(int32_t node, char16_t unit) const
{
    for (const auto &[key, next] : m_nodes[size_t(node)].children) {
        if (key == unit)
            return next;
    }
    return -1;
}

void AhoCorasick::addPattern(const QString &pattern)
{
    // Text and length are stored before the empty check, which keeps m_patterns and
    // m_patternLength under the same index.
    const int k = int(m_patterns.size());
    m_patterns.append(pattern);
    m_patternLength.push_back(int32_t(pattern.size()));
    if (pattern.isEmpty())
        return;
    int32_t node = 0;
    for (QChar ch : pattern) {
        const char16_t unit = fold(ch.unicode());
        int32_t next = slowChild(node, unit);
        if (next < 0) {
            next = int32_t(m_nodes.size());
            m_nodes.emplace_back();
            // The parent is looked up by index again, since emplace_back may have moved the nodes.
            m_nodes[size_t(node)].children.emplace_back(unit, next);
        }
        node = next;
    }
    // Patterns that fold alike, such as "Ab" and "aB", end at one node, and both are reported.
    m_nodes[size_t(node)].outputs.push_back(k);
}

void AhoCorasick::buildLinks()
{
    std::deque<int32_t> queue;
    m_nodes[0].fail = 0;
    for (const auto &[key, next] : m_nodes[0].children) {
        m_nodes[size_t(next)].fail = 0;
        queue.push_back(next);
    }
    // Breadth first: a failure link leads to a shallower node, whose link and outputs are then
    // already complete.
    while (!queue.empty()) {
        const int32_t a = queue.front();
        queue.pop_front();
        for (const auto &[key, v] : m_nodes[size_t(a)].children) {
            // Follows the parent's failure links to the longest suffix that can take this unit.
            // With "she" and "he", node "sh" fails to "h", so "she" fails to "he" and reports
            // both.
            int32_t b = m_nodes[size_t(a)].fail;
            while (b != 0 && slowChild(b, key) < 0)
                b = m_nodes[size_t(b)].fail;
            const int32_t target = slowChild(b, key);
            _TrieNode &node = m_nodes[size_t(v)];
            node.fail = target >= 0 ? target : 0;
            const std::vector<int> &inherited = m_nodes[size_t(node.fail)].outputs;
            node.outputs.insert(node.outputs.end(), inherited.begin(), inherited.end());
            queue.push_back(v);
        }
    }
}

void AhoCorasick::buildLookup()
{
    m_rootNext.assign(0x10000, 0);
    for (const auto &[key, next] : m_nodes[0].children)
        m_rootNext[key] = next;

    // Edges of the root are left out, as m_rootNext answers for them.
    size_t edges = 0;
    for (size_t n = 1; n < m_nodes.size(); ++n)
        edges += m_nodes[n].children.size();
    // A power of two lets the mask replace a modulo, and at least half the slots stay free, so
    // probing always ends. 10 edges give 32 slots.
    size_t capacity = 16;
    while (capacity < edges * 2)
        capacity *= 2;
    m_edgeMask = capacity - 1;
    m_edgeKeys.assign(capacity, 0);
    m_edgeValues.assign(capacity, 0);
    for (size_t n = 1; n < m_nodes.size(); ++n) {
        for (const auto &[key, next] : m_nodes[n].children) {
            const uint64_t k = edgeKey(int32_t(n), key);
            uint64_t slot = mix(k) & m_edgeMask;
            while (m_edgeKeys[slot] != 0)
                slot = (slot + 1) & m_edgeMask;
            m_edgeKeys[slot] = k;
            m_edgeValues[slot] = next;
        }
    }

    // Node n owns m_outFlat from m_outBegin[n] up to m_outBegin[n + 1]; the extra last entry
    // closes the range of the last node.
    m_outBegin.assign(m_nodes.size() + 1, 0);
    for (size_t n = 0; n < m_nodes.size(); ++n) {
        m_outBegin[n] = uint32_t(m_outFlat.size());
        m_outFlat.insert(m_outFlat.end(), m_nodes[n].outputs.begin(), m_nodes[n].outputs.end());
    }
    m_outBegin[m_nodes.size()] = uint32_t(m_outFlat.size());
}

int32_t AhoCorasick::child(int32_t node, char16_t unit) const
{
    if (node == 0)
        return m_rootNext[unit] ? m_rootNext[unit] : -1;
    const uint64_t k = edgeKey(node, unit);
    uint64_t slot = mix(k) & m_edgeMask;
    for (;;) {
        const uint64_t found = m_edgeKeys[slot];
        if (found == k)
            return m_edgeValues[slot];
        if (found == 0)
            return -1;
        slot = (slot + 1) & m_edgeMask;
    }
}

QList<ACMatch> AhoCorasick::search(QStringView text) const
{
    QList<ACMatch> matches;
    int32_t state = 0;
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t e = fold(data[i]);
        int32_t next;
        // On a mismatch the state falls back without rereading text. With "she" and "hers" in
        // "shers", 'r' has no edge from "she", so the state goes to "he" and on to "her".
        while ((next = child(state, e)) < 0 && state != 0)
            state = m_nodes[size_t(state)].fail;
        state = next < 0 ? 0 : next;
        const uint32_t end = m_outBegin[size_t(state) + 1];
        for (uint32_t o = m_outBegin[size_t(state)]; o < end; ++o) {
            const int32_t k = m_outFlat[o];
            const qsizetype start = i - m_patternLength[size_t(k)] + 1;
            if (start >= 0)
                matches.append(ACMatch{start, k});
        }
    }
    return matches;
}

QString AhoCorasick::removeAll(const QString &text) const
{
    QList<ACMatch> matches = search(text);
    if (matches.isEmpty())
        return text;
    // search orders by end, but the sweep below needs ascending starts.
    std::stable_sort(matches.begin(), matches.end(), [this](const ACMatch &x, const ACMatch &y) {
        if (x.start != y.start)
            return x.start < y.start;
        return m_patternLength[size_t(x.patternIndex)] < m_patternLength[size_t(y.patternIndex)];
    });
    QString out;
    out.reserve(text.size());
    qsizetype p = 0;
    for (const ACMatch &m : std::as_const(matches)) {
        if (p < m.start)
            out.append(QStringView(text).mid(p, m.start - p));
        // The maximum keeps a nested match from moving p back: in "xabcdy", "abcd" sets p to 5,
        // "bc" would set it to 4, and the result is "xy".
        p = std::max(p, m.start + m_patternLength[size_t(m.patternIndex)]);
    }
    if (p < text.size())
        out.append(QStringView(text).mid(p));
    return out;
}
