#include "core/text/pinyin_table.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace {

// Bounds-checked little-endian reader over the table file.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    bool ok() const { return m_ok; }

    template <typename T>
    T read()
    {
        if (!m_ok || m_data.size() - m_pos < qsizetype(sizeof(T))) {
            m_ok = false;
            return T{};
        }
        const T v = qFromLittleEndian<T>(m_data.constData() + m_pos);
        m_pos += sizeof(T);
        return v;
    }

    void fail() { m_ok = false; }

    QByteArray bytes(qsizetype n)
    {
        if (!m_ok || n < 0 || m_data.size() - m_pos < n) {
            m_ok = false;
            return {};
        }
        const QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace

const PinyinTable &PinyinTable::instance()
{
    static const PinyinTable table = [] {
        QFile file(QStringLiteral(":/core/text/pinyin.bin"));
        if (!file.open(QIODevice::ReadOnly))
            qWarning("pinyin table missing: names sort without pinyin");
        return PinyinTable(file.readAll());
    }();
    return table;
}

PinyinTable::PinyinTable(const QByteArray &data) : m_bmp(0x10000, 0)
{
    m_syllables.emplace_back();
    if (data.isEmpty())
        return;
    Reader in(data);
    const QByteArray magic = in.bytes(4);
    const auto version = in.read<uint16_t>();
    const auto syllableCount = in.read<uint16_t>();
    if (!in.ok() || magic != "SNPY" || version != 1) {
        qWarning("pinyin table has an unknown format");
        return;
    }
    // Offsets first: m_storage must not reallocate once views point into it.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    for (int i = 0; i < syllableCount && in.ok(); ++i) {
        const auto len = in.read<uint8_t>();
        const QByteArray s = in.bytes(len);
        spans.emplace_back(m_storage.size(), s.size());
        m_storage += s;
    }
    std::vector<QLatin1StringView> syllables(1);
    for (const auto &[pos, len] : spans)
        syllables.emplace_back(m_storage.constData() + pos, len);

    std::vector<uint16_t> bmp(0x10000, 0);
    std::vector<Range> ranges;
    std::vector<uint16_t> values;
    const auto rangeCount = in.read<uint32_t>();
    for (uint32_t r = 0; r < rangeCount && in.ok(); ++r) {
        const auto first = in.read<uint32_t>();
        const auto count = in.read<uint32_t>();
        if (!in.ok() || first > 0x10FFFF || count > 0x110000 - first) {
            in.fail();
            break;
        }
        Range range{first, count, uint32_t(values.size())};
        for (uint32_t k = 0; k < count && in.ok(); ++k) {
            uint16_t v = in.read<uint16_t>();
            if (v >= syllables.size())
                v = 0;
            const char32_t cp = first + k;
            if (cp < 0x10000)
                bmp[cp] = v;
            else
                values.push_back(v);
        }
        if (first + count > 0x10000) {
            if (first < 0x10000) { // a range across U+10000 keeps only its upper part here
                range.count = first + count - 0x10000;
                range.first = 0x10000;
            }
            ranges.push_back(range);
        }
    }
    if (!in.ok()) {
        qWarning("pinyin table is damaged: names sort without pinyin");
        m_storage.clear();
        return;
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    m_syllables = std::move(syllables);
    m_bmp = std::move(bmp);
    m_ranges = std::move(ranges);
    m_supplementaryValues = std::move(values);
}

uint16_t PinyinTable::supplementary(char32_t codePoint) const
{
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), codePoint,
                               [](char32_t cp, const Range &r) { return cp < r.first; });
    if (it == m_ranges.begin())
        return 0;
    --it;
    if (codePoint - it->first >= it->count)
        return 0;
    return m_supplementaryValues[it->offset + (codePoint - it->first)];
}
