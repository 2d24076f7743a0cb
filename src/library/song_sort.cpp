/*
 * Orders songs by a chosen key and splits artist texts into names. The sort computes its keys once
 * per song and then moves indexes only, leaving the items to the caller. The split first takes
 * known combined names out of the text with a searcher, then cuts the rest at separators and looks
 * the pieces up in the alias table. The tables for this are shared by the whole process: built at
 * first use and dropped when another maker is installed.
 */
#include "library/song_sort.h"

#include "core/containers.h"
#include "core/text/aho_corasick.h"
#include "core/text/string_util.h"
#include "core/utilzq.h"
#include "data/src_infos.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;

std::optional<SnvLocalFileSortType_e> SnvLocalFileSortType_c::toEnum(qint64 code)
{
    // The codes do not follow the enum's declared order, so a stored number has to be mapped here
    // and cannot be cast. An unknown code gives nullopt.
    switch (code) {
    case 1: return SnvLocalFileSortType_e::Name;
    case 7: return SnvLocalFileSortType_e::Artist;
    case 9: return SnvLocalFileSortType_e::Album;
    case 4: return SnvLocalFileSortType_e::CreatedTime;
    case 2: return SnvLocalFileSortType_e::ChangedTime;
    case 5: return SnvLocalFileSortType_e::AppendTime;
    case 3: return SnvLocalFileSortType_e::Size;
    case 8: return SnvLocalFileSortType_e::FileName;
    case 6: return SnvLocalFileSortType_e::Rand;
    default: return std::nullopt;
    }
}

int SnvLocalFileSortType_c::toCode(SnvLocalFileSortType_e type)
{
    // Indexed by the enum's declared order, so adding or moving an enumerator needs the same
    // change here. Album is the third enumerator, index 2, which gives 9, and toEnum(9) gives
    // Album back.
    static const int codes[] = {1, 7, 9, 4, 2, 5, 3, 8, 6};
    return codes[int(type)];
}

std::optional<MySortOrder_e> MySortOrder_c::toEnum(qint64 code)
{
    if (code == 1)
        return MySortOrder_e::Desc;
    if (code == 2)
        return MySortOrder_e::Asc;
    return std::nullopt;
}

// ---- artist tables ----

namespace {
// The lock guards make and built. ready repeats the raw pointer of built, so that current() can
// skip the lock once the tables exist.
struct InstalledTables_c
{
    std::mutex lock;
    SnvArtistTables_c::Maker make;
    std::shared_ptr<const SnvArtistTables_c> built;
    std::atomic<const SnvArtistTables_c *> ready{nullptr};
};

InstalledTables_c &installedTables()
{
    // A function-local static is constructed at the first call, and by one thread only, so callers
    // during static initialisation find it usable too.
    static InstalledTables_c tables;
    return tables;
}
} // namespace

QString SnvArtistTables_c::combinaCanonical(const QString &name) const
{
    // The keys are stored lower-cased, so the name is lowered as well. An unknown name and a known
    // one with an empty canonical form give the same answer.
    return m_combina.value(name.toLower());
}

QString SnvArtistTables_c::tagCanonical(const QString &name) const
{
    return m_alias.value(name.toLower());
}

// The first entry of a key wins in both lookups, compared without case. Combined names enter the
// alias lookup before the aliases do, so where both tables hold a key, the combined name's
// canonical form is the one kept.
std::shared_ptr<const SnvArtistTables_c> SnvArtistTables_c::build(QList<QPair<QString, QString>> combina,
                                                                  QList<QPair<QString, QString>> alias)
{
    auto t = std::make_shared<SnvArtistTables_c>();
    t->artistCombinaWord = std::move(combina);
    t->artistTagWord = std::move(alias);
    QStringList patterns;
    for (const auto &[k, v] : std::as_const(t->artistCombinaWord)) {
        if (!t->m_combina.contains(k.toLower())) {
            t->m_combina.insert(k.toLower(), v);
            patterns << k;
        }
        if (!t->m_alias.contains(k.toLower()))
            t->m_alias.insert(k.toLower(), v);
    }
    for (const auto &[k, v] : std::as_const(t->artistTagWord))
        if (!t->m_alias.contains(k.toLower()))
            t->m_alias.insert(k.toLower(), v);
    // Each character maps to exactly one other, so a match in the text is as long as its pattern.
    // sliceSongArtist relies on this when it works out where a match ends.
    const AhoCorasick::CharMap fullWidth{{u'＆', u'&'}, {u'丨', u'|'}, {u'，', u','}, {u'；', u';'}, {u'。', u'.'}};
    t->m_searcher = std::make_shared<AhoCorasick>(patterns, fullWidth);
    return t;
}

const SnvArtistTables_c &SnvArtistTables_c::current()
{
    InstalledTables_c &t = installedTables();
    // This acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished tables behind it.
    if (const SnvArtistTables_c *ready = t.ready.load(std::memory_order_acquire))
        return *ready;
    const std::lock_guard hold(t.lock);
    // Tested again under the lock, since another thread may have built the tables while this one
    // waited. The maker runs with the lock held, so it must not call current() or install()
    // itself.
    if (!t.built) {
        t.built = t.make ? t.make() : nullptr;
        // A maker that returns null is treated like no maker, so there are tables to return in
        // either case.
        if (!t.built)
            t.built = build({}, {});
        t.ready.store(t.built.get(), std::memory_order_release);
    }
    return *t.built;
}

void SnvArtistTables_c::install(Maker make)
{
    InstalledTables_c &t = installedTables();
    const std::lock_guard hold(t.lock);
    t.make = std::move(make);
    // With ready cleared, the next current() takes the locked path, finds built empty and runs the
    // new maker.
    t.ready.store(nullptr, std::memory_order_release);
    t.built.reset();
}

// ---- artist splitting ----

const QRegularExpression &SnvSongSort_c::reg_song_artist_split()
{
    // Matches one separator at a time, so neighbouring separators give empty pieces, which
    // sliceSongArtist skips. isArtistSeparator lists the same characters, and the two have to
    // change together.
    static const QRegularExpression re(u"\\/|\\||丨|\\\\|&|＆|、|,|，|;|；"_s);
    return re;
}

namespace {
bool isArtistSeparator(QChar c)
{
    static const QString seps = u"/|丨\\&＆、,，;；"_s;
    return seps.contains(c);
}
} // namespace

// Say "A&B" is a combined name without a canonical form and the text is "A&B/C". The match covers
// 0 to 3 and is followed by a separator, so "A&B" goes into the result whole and the working text
// becomes "&/C". Splitting that gives two empty pieces and "C", so the names are "A&B" and "C". A
// plain split would have cut the act into "A" and "B".
SnvArtistSlice_c SnvSongSort_c::sliceSongArtist(const QString &text, std::optional<bool> mode)
{
    const SnvArtistTables_c &tables = SnvArtistTables_c::current();
    IgnoreCaseSetzq_c result;
    QString work = text;
    const QString trimmed = StringUtilzq_c::removeBetweenSpace(text);
    QList<ACMatch> matches;
    if (tables.searcher() && !trimmed.isEmpty())
        matches = tables.searcher()->search(trimmed);
    if (!matches.isEmpty()) {
        // The loop walks the text from left to right, so matches must come by start; one that
        // begins before the cursor overlaps a match already handled and is dropped.
        std::stable_sort(matches.begin(), matches.end(),
                         [](const ACMatch &a, const ACMatch &b) { return a.start < b.start; });
        const QStringList &patterns = tables.searcher()->patterns();
        QString out;
        qsizetype cursor = 0;
        for (const ACMatch &m : std::as_const(matches)) {
            if (m.start < cursor)
                continue;
            const qsizetype end = m.start + patterns[m.patternIndex].size();
            // A match counts only as a whole name, with a separator or an end of the text on both
            // sides: "A&B" is accepted in "A&B/C" but not in "A&BX".
            const bool startOk = m.start == 0 || isArtistSeparator(trimmed[m.start - 1]);
            const bool endOk = end >= trimmed.size() || isArtistSeparator(trimmed[end]);
            if (startOk && endOk) {
                out += QStringView(trimmed).mid(cursor, m.start - cursor);
                const QString found = trimmed.mid(m.start, end - m.start);
                const QString canonical = tables.combinaCanonical(patterns[m.patternIndex]);
                result.insert(canonical.isEmpty() ? found : canonical);
            } else {
                out += QStringView(trimmed).mid(cursor, end - cursor);
            }
            out += u'&';
            cursor = end;
        }
        out += QStringView(trimmed).mid(cursor);
        work = out;
    }
    const QStringList pieces = work.split(reg_song_artist_split());
    for (const QString &raw : pieces) {
        const QString piece = StringUtilzq_c::removeBetweenSpace(raw);
        if (piece.isEmpty())
            continue;
        const QString canonical = tables.tagCanonical(piece);
        // With an alias from "b" to "Bee", the piece "b" gives "Bee" without a mode, both "b" and
        // "Bee" for true, and "b" alone for false.
        if (!mode) {
            result.insert(canonical.isEmpty() ? piece : canonical);
        } else if (*mode) {
            result.insert(piece);
            if (!canonical.isEmpty())
                result.insert(canonical);
        } else {
            result.insert(piece);
        }
    }
    return SnvArtistSlice_c{result.values(), text};
}

// ---- sorting ----

namespace {

// A missing number ranks below every present one, even 0. The caller applies the direction to this
// result, so songs without the value come first ascending and last descending.
int cmpOpt(const std::optional<qint64> &a, const std::optional<qint64> &b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

} // namespace

// Entry k of the result is the index of the song that goes to place k, the form applyOrder takes.
// Sizes 30, 10, 20 in ascending order give 1, 2, 0.
std::vector<qsizetype> SnvSongSort_c::sortOrder(const std::vector<const SongEntity_c *> &songs,
                                                SnvLocalFileSortType_e type, MySortOrder_e order)
{
    const size_t n = songs.size();
    std::vector<qsizetype> idx(n);
    std::iota(idx.begin(), idx.end(), qsizetype(0));
    // Leaves before the handling of null entries below, so items without a song are shuffled in
    // among the rest.
    if (type == SnvLocalFileSortType_e::Rand) {
        std::shuffle(idx.begin(), idx.end(), Utilzq_c::random());
        return idx;
    }
    const int sign = order == MySortOrder_e::Desc ? -1 : 1;

    std::vector<ExtendSortKey> keys;
    std::vector<ExtendSortKey> fileKeys;
    std::vector<char> hasSrc;
    std::vector<std::optional<qint64>> nums;
    // Builds each key once instead of at every comparison. Null entries keep a default key that is
    // never compared, because the sort settles them first.
    auto textKeys = [&](auto textOf) {
        keys.resize(n);
        for (size_t i = 0; i < n; ++i)
            if (songs[i])
                keys[i] = ExtendSortKey(textOf(*songs[i]));
    };
    switch (type) {
    case SnvLocalFileSortType_e::Name:
        textKeys([](const SongEntity_c &s) { return s.name; });
        break;
    case SnvLocalFileSortType_e::Artist:
        textKeys([](const SongEntity_c &s) { return s.artist; });
        break;
    case SnvLocalFileSortType_e::Album:
        textKeys([](const SongEntity_c &s) { return s.info.album.value_or(QString()); });
        break;
    case SnvLocalFileSortType_e::FileName: {
        // Name keys are needed only when some song has no source (then pairs with it use names).
        fileKeys.resize(n);
        hasSrc.assign(n, 0);
        bool anyWithoutSrc = false;
        for (size_t i = 0; i < n; ++i) {
            if (songs[i] && !songs[i]->audio.isEmpty())
                hasSrc[i] = 1;
            else if (songs[i])
                anyWithoutSrc = true;
        }
        if (anyWithoutSrc)
            textKeys([](const SongEntity_c &s) { return s.name; });
        for (size_t i = 0; i < n; ++i) {
            if (!hasSrc[i])
                continue;
            const auto fn = SongAudioSrcInfo_c::tryGetFileName(&songs[i]->audio.first());
            // A source that yields no file name falls back to the song's name, taken from keys
            // when those were built for the list anyway.
            fileKeys[i] = fn ? ExtendSortKey(*fn) : (anyWithoutSrc ? keys[i] : ExtendSortKey(songs[i]->name));
        }
        break;
    }
    default: {
        nums.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (!songs[i])
                continue;
            const SongEntity_c &s = *songs[i];
            switch (type) {
            case SnvLocalFileSortType_e::CreatedTime: nums[i] = s.info.created_time; break;
            case SnvLocalFileSortType_e::ChangedTime: nums[i] = s.info.lasted_time; break;
            case SnvLocalFileSortType_e::AppendTime: nums[i] = s.info.append_time; break;
            case SnvLocalFileSortType_e::Size:
                // Only the first source is asked; without one, or when it carries no audio info,
                // the size stays absent and ranks below all known sizes.
                if (!s.audio.isEmpty())
                    if (auto *si = s.audio.first().infoAs<SongAudioSrcInfo_c>())
                        nums[i] = si->size;
                break;
            default: break;
            }
        }
    }
    }

    auto keyCompare = [&](size_t a, size_t b) -> int {
        switch (type) {
        case SnvLocalFileSortType_e::Name:
        case SnvLocalFileSortType_e::Artist:
        case SnvLocalFileSortType_e::Album:
            return ExtendSortKey::compare(keys[a], keys[b]);
        case SnvLocalFileSortType_e::FileName:
            if (hasSrc[a] && hasSrc[b])
                return ExtendSortKey::compare(fileKeys[a], fileKeys[b]);
            return ExtendSortKey::compare(keys[a], keys[b]);
        default:
            return cmpOpt(nums[a], nums[b]);
        }
    };
    // Entries without a song are settled before the sign is applied, so they end up last in both
    // directions. Descending flips the comparison instead of reversing the result, so songs with
    // equal keys keep their given order there too.
    std::stable_sort(idx.begin(), idx.end(), [&](qsizetype x, qsizetype y) {
        const bool hx = songs[size_t(x)] != nullptr;
        const bool hy = songs[size_t(y)] != nullptr;
        if (!hx || !hy)
            return hx && !hy;
        return sign * keyCompare(size_t(x), size_t(y)) < 0;
    });
    return idx;
}
