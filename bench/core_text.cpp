// Natural-order sorting of names, the multi-pattern matcher and HTML entity decoding.
#include "core/text/aho_corasick.h"
#include "core/text/chinese_fold.h"
#include "core/text/html_unescape.h"
#include "core/text/string_util.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Code below picks single QChars from this string by index, so it must hold only characters that
// take one UTF-16 unit; a surrogate pair would be split in half.
const QString kHan = u"张王李赵刘陈杨黄周吴徐孙马朱胡郭何林高罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁"
                     u"任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱"
                     u"爱情歌曲夜晚星空海洋梦想青春时光雨天风花雪月春夏秋冬山河湖岛城市故乡远方回忆"_s;
const QStringList kWords = {u"Love"_s,  u"song"_s,   u"The"_s,   u"night"_s, u"Track"_s, u"remix"_s,
                            u"Live"_s,  u"Version"_s, u"feat."_s, u"DJ"_s,    u"Blue"_s,  u"sky"_s};

// Song-like names: Chinese, Latin words, track numbers and symbols mixed.
QStringList mixedNames(int count)
{
    // The fixed seed gives the same names in every run, which keeps timings comparable.
    QRandomGenerator rng(2024);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString s;
        // About a quarter of the names start with a track number. The upper bound of bounded() is
        // excluded, so it runs from 1 to 199.
        if (rng.bounded(4) == 0)
            s += QString::number(rng.bounded(1, 200)) + u". "_s;
        // One to three parts are joined, each Chinese characters, a Latin word or a numbered
        // track, so a name can come out as "12. Track57 (Live)". Nothing removes duplicates.
        const int parts = rng.bounded(1, 4);
        for (int p = 0; p < parts; ++p) {
            switch (rng.bounded(3)) {
            case 0:
                for (int k = rng.bounded(2, 5); k > 0; --k)
                    s += kHan[rng.bounded(int(kHan.size()))];
                break;
            case 1:
                s += kWords[rng.bounded(int(kWords.size()))] + u' ';
                break;
            default:
                s += u"Track"_s + QString::number(rng.bounded(1, 1000)) + (rng.bounded(2) ? u" (Live)"_s : QString());
            }
        }
        names << s;
    }
    return names;
}

void BM_SortCompareExtend(benchmark::State &state)
{
    const QStringList names = mixedNames(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copy = names;
        // The list is implicitly shared, so without this the first non-const begin() would copy
        // the array inside the timed part. A new copy each time also keeps the sort from being
        // handed its own sorted output.
        copy.detach();
        state.ResumeTiming();
        // std::sort needs a strict ordering: names that compare equal must give false, hence < 0
        // and not <= 0.
        std::sort(copy.begin(), copy.end(),
                  [](const QString &a, const QString &b) { return StringUtilzq_c::compareExtend(a, b) < 0; });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SortCompareExtend)->Arg(10000)->Unit(benchmark::kMillisecond);

// Uses the same names and the same untimed copy as BM_SortCompareExtend, so the two results differ
// only by the sorting method.
void BM_SortExtendPrecomputedKeys(benchmark::State &state)
{
    const QStringList names = mixedNames(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copy = names;
        copy.detach();
        state.ResumeTiming();
        StringUtilzq_c::sortExtend(copy);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SortExtendPrecomputedKeys)->Arg(10000)->Unit(benchmark::kMillisecond);

// About 1 MB of UTF-16 text with artist names scattered in it.
struct MatcherInput
{
    QStringList patterns;
    QString text;
};

const MatcherInput &matcherInput()
{
    // Built once, on the first call, and then shared by the three matcher benchmarks. Each of them
    // calls this before its loop, so the building is never timed.
    static const MatcherInput input = [] {
        MatcherInput in;
        QRandomGenerator rng(99);
        for (int i = 0; i < 2000; ++i) {
            QString name;
            // Two or three characters per name; the same name may come up twice.
            for (int k = rng.bounded(2, 4); k > 0; --k)
                name += kHan[rng.bounded(int(kHan.size()))];
            in.patterns << name;
        }
        for (int i = 0; i < 500; ++i)
            in.patterns << kWords[rng.bounded(int(kWords.size()))] + QString::number(i);
        const QStringList filler = mixedNames(4000);
        // A QChar takes two bytes, so the loop ends once the text has at least 524,288 of them.
        while (in.text.size() * 2 < 1024 * 1024) {
            in.text += filler[rng.bounded(int(filler.size()))] + u" / "_s;
            if (rng.bounded(8) == 0)
                in.text += in.patterns[rng.bounded(int(in.patterns.size()))];
        }
        // The last piece appended can overshoot the limit; cutting here fixes the input at exactly
        // 1 MiB.
        in.text.truncate(512 * 1024);
        return in;
    }();
    return input;
}

void BM_AhoCorasickSearch(benchmark::State &state)
{
    const MatcherInput &in = matcherInput();
    // The automaton is built before the loop, so only the search is timed; BM_AhoCorasickBuild
    // measures the construction.
    const AhoCorasick ac(in.patterns, traditionalToSimplifiedCharMap());
    for (auto _ : state)
        benchmark::DoNotOptimize(ac.search(in.text));
    state.SetBytesProcessed(int64_t(state.iterations()) * in.text.size() * int64_t(sizeof(QChar)));
}
BENCHMARK(BM_AhoCorasickSearch)->Unit(benchmark::kMillisecond);

void BM_AhoCorasickRemoveAll(benchmark::State &state)
{
    const MatcherInput &in = matcherInput();
    const AhoCorasick ac(in.patterns, traditionalToSimplifiedCharMap());
    for (auto _ : state)
        benchmark::DoNotOptimize(ac.removeAll(in.text));
    state.SetBytesProcessed(int64_t(state.iterations()) * in.text.size() * int64_t(sizeof(QChar)));
}
BENCHMARK(BM_AhoCorasickRemoveAll)->Unit(benchmark::kMillisecond);

void BM_AhoCorasickBuild(benchmark::State &state)
{
    const MatcherInput &in = matcherInput();
    const auto &map = traditionalToSimplifiedCharMap();
    // The temporary matcher is both built and destroyed within each iteration, so the time
    // includes freeing it.
    for (auto _ : state)
        benchmark::DoNotOptimize(AhoCorasick(in.patterns, map));
}
BENCHMARK(BM_AhoCorasickBuild)->Unit(benchmark::kMillisecond);

void BM_HtmlUnescapeLrcLines(benchmark::State &state)
{
    QStringList lines;
    // Each line holds five entities, four named and one hexadecimal. For i = 75 the time reads
    // [01:15.00] and the line ends in 75.
    for (int i = 0; i < 1000; ++i)
        lines << u"[01:%1.00]Rock &amp; Roll &lt;3 &#x266B; &quot;line&quot; %2"_s.arg(i % 60).arg(i);
    qsizetype bytes = 0;
    for (const QString &l : lines)
        bytes += l.size() * 2;
    for (auto _ : state) {
        for (const QString &l : lines)
            benchmark::DoNotOptimize(HtmlUnescapeSmall().convert(l));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_HtmlUnescapeLrcLines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the pinyin table is a Qt resource
    benchmark::Initialize(&argc, argv);
    // Initialize() has already removed the flags it knows from argv, so whatever is left is
    // unknown and ends the program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
