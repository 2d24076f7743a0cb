// Throughput of the frame reader: many small frames per chunk, and one large frame in pieces.
#include "core/net/frame_reader.h"

#include <benchmark/benchmark.h>

static void BM_FrameReaderSmallFrames(benchmark::State &state)
{
    QByteArray chunk;
    const QByteArray frame = FrameReader_c::encode(QByteArray(R"({"cmd":3,"content":"line of lyric text"})"));
    for (int i = 0; i < 256; ++i)
        chunk += frame;
    // One reader serves every iteration. That works because a chunk holds 256 whole frames, so no
    // partial frame is carried into the next feed.
    FrameReader_c reader;
    qint64 frames = 0;
    for (auto _ : state) {
        reader.feed(chunk, [&](const QByteArray &) {
            ++frames;
            return true;
        });
    }
    // The count comes from the callback, so the rate covers frames actually delivered.
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(int64_t(state.iterations()) * chunk.size());
}
BENCHMARK(BM_FrameReaderSmallFrames);

static void BM_FrameReaderLargeFrameInPieces(benchmark::State &state)
{
    const QByteArray frame = FrameReader_c::encode(QByteArray(4 * 1024 * 1024, 'x'));
    const qsizetype piece = state.range(0);
    for (auto _ : state) {
        // A new reader for each pass keeps state from the previous frame out of the measurement.
        FrameReader_c reader;
        // mid() shortens the last piece when the size does not divide evenly, so exactly
        // frame.size() bytes are fed.
        for (qsizetype at = 0; at < frame.size(); at += piece)
            reader.feed(frame.mid(at, piece), [](const QByteArray &p) {
                benchmark::DoNotOptimize(p.size());
                return true;
            });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame.size());
}
BENCHMARK(BM_FrameReaderLargeFrameInPieces)->Arg(1460)->Arg(65536);

BENCHMARK_MAIN();
