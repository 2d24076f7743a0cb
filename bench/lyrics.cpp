#include "lyrics/lrc_codec.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// About `bytes` of LRC (UTF-8 size): tags, then lines with a stamp each, a third of them followed
// by a translation at the same time and some untimed lines.
QString makeLineTimed(qsizetype bytes)
{
    QString out = u"[ti:Benchmark Song]\n[ar:Some Singer]\n[al:Album]\n[offset:0]\n"_s;
    int i = 0;
    while (out.toUtf8().size() < bytes) {
        QString chunk;
        for (int k = 0; k < 256; ++k, ++i) {
            const QString stamp = u'[' + Lyriczq_c::formatLyricTimeStr(i * 2.37) + u']';
            chunk += stamp + u"The quick brown fox jumps over line "_s + QString::number(i) + u'\n';
            if (i % 3 == 0)
                chunk += stamp + u"敏捷的棕色狐狸跳过第"_s + QString::number(i) + u"行\n"_s;
            if (i % 17 == 0)
                chunk += u"(untimed note &amp; more)\n"_s;
        }
        out += chunk;
    }
    return out;
}

// About `bytes` of word-timed LRC: each line has a line stamp and five word stamps in angle brackets.
QString makeWordTimed(qsizetype bytes)
{
    QString out = u"[ti:Benchmark Song]\n[ar:Some Singer]\n"_s;
    int i = 0;
    while (out.toUtf8().size() < bytes) {
        QString chunk;
        for (int k = 0; k < 256; ++k, ++i) {
            const double t = i * 3.1;
            chunk += u'[' + Lyriczq_c::formatLyricTimeStr(t) + u']';
            const char16_t *words[] = {u"Hello ", u"bright ", u"world ", u"over ", u"there"};
            for (int w = 0; w < 5; ++w)
                chunk += u'<' + Lyriczq_c::formatLyricTimeStr(t + w * 0.5) + u'>' + QString::fromUtf16(words[w]);
            chunk += u'<' + Lyriczq_c::formatLyricTimeStr(t + 2.8) + u">\n"_s;
        }
        out += chunk;
    }
    return out;
}

const QString &lineTimed()
{
    static const QString text = makeLineTimed(1 << 20);
    return text;
}

const QString &wordTimed()
{
    static const QString text = makeWordTimed(1 << 20);
    return text;
}

void BM_DecodeLineTimed1MB(benchmark::State &state)
{
    const QString &text = lineTimed();
    for (auto _ : state) {
        LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(text);
        benchmark::DoNotOptimize(l);
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_DecodeLineTimed1MB)->Unit(benchmark::kMillisecond);

void BM_DecodeWordTimed1MB(benchmark::State &state)
{
    const QString &text = wordTimed();
    for (auto _ : state) {
        LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(text);
        benchmark::DoNotOptimize(l);
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_DecodeWordTimed1MB)->Unit(benchmark::kMillisecond);

void BM_EncodeLineTimed1MB(benchmark::State &state)
{
    const LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(lineTimed());
    const LyricInfoMap_c info = Lyriczq_c::defEncodeInfo();
    for (auto _ : state) {
        QString s = Lyriczq_c::encodeLrcString(l.lrc, info);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_EncodeLineTimed1MB)->Unit(benchmark::kMillisecond);

void BM_LyricJsonText1MB(benchmark::State &state)
{
    const LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(wordTimed());
    for (auto _ : state) {
        QString s = l.toJsonStr();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LyricJsonText1MB)->Unit(benchmark::kMillisecond);

// With SONVIA_BENCH_LRC_DIR set, the two decoded inputs are written there as "line.lrc" and
// "word.lrc" (UTF-8), so that another parser can be timed on the very same text.
bool writeBenchInputs()
{
    const char *dir = std::getenv("SONVIA_BENCH_LRC_DIR");
    if (!dir || !*dir)
        return true;
    const QString base = QString::fromLocal8Bit(dir);
    for (const auto &[name, text] : {std::pair{u"/line.lrc"_s, &lineTimed()}, std::pair{u"/word.lrc"_s, &wordTimed()}}) {
        QFile f(base + name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text->toUtf8()) < 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!writeBenchInputs())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
