/*
 * Opens a media file with libavformat under an optional time limit and writes its streams,
 * chapters and container data as one JSON object. The entry point first tries a shortcut for files
 * behind an ID3v2 tag, hands any format found to libavformat, and otherwise lets libavformat do
 * its own detection. Once the stream information is read, the write functions append to the
 * caller's string in a fixed order through one writer that places the commas. A single deadline,
 * polled by libavformat's interrupt callback, covers the detection, the opening and the reading.
 */
#include "probeworker/probe_json.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/time.h>
}

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Appends JSON members, each behind a comma except the first of its object or array.
class ProbeJsonWriter_c
{
public:
    // Holds a reference, so the string must outlive the writer.
    explicit ProbeJsonWriter_c(std::string &out) : out(out) {}

    // A null key is for the root and for array elements, which have no name. Setting `first` lets
    // the first member inside go without a comma.
    void open(const char *key, char bracket)
    {
        member(key);
        out += bracket;
        first = true;
    }
    // The closed object or array is itself a member of its parent, so the next sibling needs a
    // comma. This holds for an empty one too: "chapters":[] is followed by ,"format".
    void close(char bracket)
    {
        out += bracket;
        first = false;
    }
    // A null value is written as an empty string, and the key stays.
    void str(const char *key, const char *value)
    {
        member(key);
        escaped(value ? value : "");
    }
    void integer(const char *key, long long value)
    {
        member(key);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", value);
        out += buf;
    }
    // A number printed as text, as the probe prints values with units.
    void numText(const char *key, long long value)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", value);
        str(key, buf);
    }
    // The fraction is not reduced here: 30000 and 1001 with '/' give "30000/1001".
    void ratio(const char *key, AVRational q, char sep)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d%c%d", q.num, sep, q.den);
        str(key, buf);
    }
    // Seconds with six decimals; nothing for an unknown time, or a zero duration.
    void time(const char *key, int64_t ts, AVRational tb, bool isDuration)
    {
        if (ts == AV_NOPTS_VALUE || (isDuration && ts == 0))
            return;
        char buf[64];
        // 135000 ticks of 1/90000 s give "1.500000".
        std::snprintf(buf, sizeof buf, "%f", double(ts) * av_q2d(tb));
        str(key, buf);
    }
    // The raw tick count as a bare number, left out under the same conditions as in time(), so the
    // two keys of a pair appear or vanish together.
    void ts(const char *key, int64_t value, bool isDuration)
    {
        if (value == AV_NOPTS_VALUE || (isDuration && value == 0))
            return;
        integer(key, value);
    }
    // An empty dictionary writes no "tags" key at all, not an empty object.
    void tags(const AVDictionary *dict)
    {
        if (!dict || av_dict_count(dict) == 0)
            return;
        open("tags", '{');
        const AVDictionaryEntry *e = nullptr;
        // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous
        // entry back moves on to the next, so repeated keys are written as often as they occur.
        while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            str(e->key, e->value);
        close('}');
    }

private:
    // Every value passes through here before its text is added. After open(), two calls give
    // {"index":0,"codec_name":"mp3": the first finds `first` set and the second adds the comma.
    void member(const char *key)
    {
        if (!first)
            out += ',';
        first = false;
        if (key) {
            escaped(key);
            out += ':';
        }
    }
    // Quotes, backslashes and control characters escaped; other bytes (invalid UTF-8 too) kept.
    void escaped(const char *s)
    {
        out += '"';
        // Unsigned bytes matter: where char is signed, bytes from 0x80 up would be negative, pass
        // the test for control characters below and be escaped instead of kept.
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; ++p) {
            switch (*p) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (*p < 32) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(*p));
                    out += buf;
                } else {
                    out += char(*p);
                }
            }
        }
        out += '"';
    }

    std::string &out;
    bool first = true;
};

// Shared between snvProbeJson and the interrupt callback. `endUs` is on the clock of
// av_gettime_relative, in microseconds, with 0 for no limit. `passed` is never reset, so it also
// tells afterwards why a call failed.
struct ProbeDeadline_c
{
    int64_t endUs = 0;
    bool passed = false;
};

// libavformat calls this during blocking work and gives up when it answers 1. Once the limit has
// passed, each later call answers 1 too, so no further read can start over.
int probeInterrupt(void *opaque)
{
    auto *d = static_cast<ProbeDeadline_c *>(opaque);
    if (d->endUs && av_gettime_relative() > d->endUs)
        d->passed = true;
    return d->passed ? 1 : 0;
}

// libavformat finds a file's format from a buffer that doubles from 2 KiB up to 1 MiB until one
// demuxer scores above the retry score. While the buffer does not reach past the file's ID3v2 tag,
// libavformat caps every score below that, so those rounds (each running every demuxer's probe
// over the whole buffer) never decide: a file behind a tag of 100 KiB pays seven of them. This
// starts at the first buffer that reaches past the tag and goes on exactly as libavformat does,
// with the same buffers, so the same format and score are found; other files go the plain way.
class PastTagProbe_c
{
public:
    static constexpr int minSize = 2048;    // libavformat's first probe buffer
    static constexpr int maxSize = 1 << 20; // and its largest

    // Closes `pb` even after a successful probe: libavformat treats a context given to it as the
    // caller's and does not close it. This object must therefore live until the format context is
    // closed.
    ~PastTagProbe_c()
    {
        av_free(buf);
        if (pb)
            avio_closep(&pb);
    }

    // True with `pb` at the file's start, `format` and `score` found; false: nothing found or
    // not a file for this way (the caller opens it the plain way).
    bool probe(const std::string &path, const AVIOInterruptCB &interrupt)
    {
        if (avio_open2(&pb, path.c_str(), AVIO_FLAG_READ, &interrupt, nullptr) < 0)
            return false;
        uint8_t head[10];
        // Negative where the size is unknown. Such an input then fails the comparison with `size`
        // below and goes the plain way.
        const int64_t fileSize = avio_size(pb);
        if (avio_read(pb, head, 10) != 10 || !isTag(head))
            return closed();
        const int64_t tagLen = tagLength(head);
        int size = minSize;
        // Doubles until the buffer reaches more than 16 bytes past the tag. A tag of 5000 bytes
        // gives 2048, 4096, 8192. A tag of 4080 bytes also gives 8192, because 4096 is not above
        // 4080 + 16.
        while (size <= tagLen + 16)
            size *= 2;
        // Only where every skipped round would have read a full buffer and capped its score.
        if (tagLen >= maxSize || size > maxSize || fileSize < size)
            return closed();
        uint8_t *mime = nullptr;
        if (av_opt_get(pb, "mime_type", AV_OPT_SEARCH_CHILDREN, &mime) >= 0 && mime) {
            av_free(mime); // a stream with a type of its own: the plain way
            return closed();
        }
        // The ten header bytes were consumed above, and the probe buffer has to begin at byte 0 of
        // the file.
        if (avio_seek(pb, 0, SEEK_SET) != 0)
            return closed();
        AVProbeData pd{path.c_str(), nullptr, 0, nullptr};
        int have = 0;
        bool eof = false;
        // The odd step ends the loop after the largest buffer: 524288 goes to 1048576, which goes
        // to min(2097152, 1048577) = 1048577, above the maximum.
        for (; size <= maxSize && !format && !eof; size = std::min(size * 2, std::max(maxSize, size + 1))) {
            // The score a demuxer has to beat. Smaller buffers demand more than the retry score,
            // while the last one accepts anything above 0.
            score = size < maxSize ? AVPROBE_SCORE_RETRY : 0;
            // Growing keeps the bytes already read. On failure av_reallocp frees the block and
            // nulls the pointer, so the destructor has nothing left to free.
            if (av_reallocp(&buf, size_t(size) + AVPROBE_PADDING_SIZE) < 0)
                return closed();
            // Reads just the part that is new in this round. A short read is no error, and the
            // next round then meets the end of the file.
            int got = avio_read(pb, buf + have, size - have);
            if (got < 0) {
                if (got != AVERROR_EOF)
                    return closed();
                // At the end of the file no larger buffer can follow, so one last round over the
                // bytes at hand accepts any score above 0.
                score = 0;
                got = 0;
                eof = true;
            }
            have += got;
            pd.buf_size = have;
            pd.buf = buf;
            // Demuxer probes may read a little past the data, so the padding must be zeroed again
            // after each read.
            std::memset(buf + have, 0, AVPROBE_PADDING_SIZE);
            // `score` works both ways: it goes in as the threshold and comes back as the score of
            // the format found.
            format = av_probe_input_format2(&pd, 1, &score);
        }
        // The demuxer that opens the file next reads from this same context and must start at byte
        // 0.
        if (!format || avio_seek(pb, 0, SEEK_SET) != 0)
            return closed();
        return true;
    }

    // Stays owned by this object. The format context only borrows it.
    AVIOContext *pb = nullptr;
    const AVInputFormat *format = nullptr;
    int score = 0;

private:
    // As libavformat matches and measures an ID3v2 tag at a buffer's start.
    static bool isTag(const uint8_t *h)
    {
        // The four size bytes carry seven bits each, so a set high bit means this is no valid tag
        // header.
        return h[0] == 'I' && h[1] == 'D' && h[2] == '3' && h[3] != 0xff && h[4] != 0xff && !(h[6] & 0x80)
            && !(h[7] & 0x80) && !(h[8] & 0x80) && !(h[9] & 0x80);
    }
    static int64_t tagLength(const uint8_t *h)
    {
        // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, plus the 10 header bytes: 267.
        int64_t len = (int64_t(h[6] & 0x7f) << 21) + ((h[7] & 0x7f) << 14) + ((h[8] & 0x7f) << 7) + (h[9] & 0x7f) + 10;
        // This flag marks a footer of another 10 bytes, which the stored size leaves out.
        if (h[5] & 0x10)
            len += 10;
        return len;
    }
    // Leaves both pointers null, so the caller passes no format and the destructor does not close
    // the file again.
    bool closed()
    {
        format = nullptr;
        if (pb)
            avio_closep(&pb);
        return false;
    }

    uint8_t *buf = nullptr;
};

const char *optName(const char *name, const char *fallback) { return name ? name : fallback; }

void writeDisposition(ProbeJsonWriter_c &w, int disposition)
{
    // The table order is the key order in the output. Each flag is written, as 0 when it is not
    // set.
    static const std::pair<int, const char *> flags[] = {
        {AV_DISPOSITION_DEFAULT, "default"},       {AV_DISPOSITION_DUB, "dub"},
        {AV_DISPOSITION_ORIGINAL, "original"},     {AV_DISPOSITION_COMMENT, "comment"},
        {AV_DISPOSITION_LYRICS, "lyrics"},         {AV_DISPOSITION_KARAOKE, "karaoke"},
        {AV_DISPOSITION_FORCED, "forced"},         {AV_DISPOSITION_HEARING_IMPAIRED, "hearing_impaired"},
        {AV_DISPOSITION_VISUAL_IMPAIRED, "visual_impaired"}, {AV_DISPOSITION_CLEAN_EFFECTS, "clean_effects"},
        {AV_DISPOSITION_ATTACHED_PIC, "attached_pic"}, {AV_DISPOSITION_TIMED_THUMBNAILS, "timed_thumbnails"},
        {AV_DISPOSITION_CAPTIONS, "captions"},     {AV_DISPOSITION_DESCRIPTIONS, "descriptions"},
        {AV_DISPOSITION_METADATA, "metadata"},     {AV_DISPOSITION_DEPENDENT, "dependent"},
        {AV_DISPOSITION_STILL_IMAGE, "still_image"},
    };
    w.open("disposition", '{');
    for (const auto &[flag, name] : flags)
        w.integer(name, (disposition & flag) ? 1 : 0);
    w.close('}');
}

// Writes one element of the "streams" array. The order of the calls is the order of the keys, and
// a value libavformat does not know mostly drops its key, so readers must expect missing keys.
void writeStream(ProbeJsonWriter_c &w, AVFormatContext *fmt, AVStream *st)
{
    const AVCodecParameters *par = st->codecpar;
    w.open(nullptr, '{');
    w.integer("index", st->index);
    if (const AVCodecDescriptor *cd = avcodec_descriptor_get(par->codec_id)) {
        w.str("codec_name", cd->name);
        w.str("codec_long_name", cd->long_name ? cd->long_name : "unknown");
    }
    // A profile without a name is written as its number in quotes, and an unknown one is left out.
    if (const char *profile = avcodec_profile_name(par->codec_id, par->profile)) {
        w.str("profile", profile);
    } else if (par->profile != FF_PROFILE_UNKNOWN) {
        w.numText("profile", par->profile);
    }
    if (const char *type = av_get_media_type_string(par->codec_type))
        w.str("codec_type", type);
    char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
    // The lowest byte comes first in the text: 0x31637661 reads "avc1" here and "0x31637661" in
    // the hex form below, where a zero tag gives "0x0000".
    av_fourcc_make_string(tag, par->codec_tag);
    w.str("codec_tag_string", tag);
    char tagHex[16];
    std::snprintf(tagHex, sizeof tagHex, "0x%04" PRIx32, par->codec_tag);
    w.str("codec_tag", tagHex);

    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        w.integer("width", par->width);
        w.integer("height", par->height);
        // What an opened decoder context reports: coded size from the size, no properties.
        w.integer("coded_width", par->width);
        w.integer("coded_height", par->height);
        w.integer("closed_captions", 0);
        w.integer("film_grain", 0);
        w.integer("has_b_frames", par->video_delay);
        const AVRational sar = av_guess_sample_aspect_ratio(fmt, st, nullptr);
        // A numerator of 0 means the pixel shape is unknown, and both ratios are left out.
        if (sar.num) {
            AVRational dar;
            // 720x576 with pixels of 16:15 gives 11520:8640, reduced to 4:3. The 64-bit casts keep
            // the products from overflowing an int.
            av_reduce(&dar.num, &dar.den, int64_t(par->width) * sar.num, int64_t(par->height) * sar.den, 1024 * 1024);
            w.ratio("sample_aspect_ratio", sar, ':');
            w.ratio("display_aspect_ratio", dar, ':');
        }
        if (const char *pix = av_get_pix_fmt_name(AVPixelFormat(par->format)))
            w.str("pix_fmt", pix);
        w.integer("level", par->level);
        // Here and in the four checks below, an unspecified value drops its key, while a specified
        // one that libavutil cannot name is written as "unknown".
        if (par->color_range != AVCOL_RANGE_UNSPECIFIED)
            w.str("color_range", optName(av_color_range_name(par->color_range), "unknown"));
        if (par->color_space != AVCOL_SPC_UNSPECIFIED)
            w.str("color_space", optName(av_color_space_name(par->color_space), "unknown"));
        if (par->color_trc != AVCOL_TRC_UNSPECIFIED)
            w.str("color_transfer", optName(av_color_transfer_name(par->color_trc), "unknown"));
        if (par->color_primaries != AVCOL_PRI_UNSPECIFIED)
            w.str("color_primaries", optName(av_color_primaries_name(par->color_primaries), "unknown"));
        if (par->chroma_location != AVCHROMA_LOC_UNSPECIFIED)
            w.str("chroma_location", optName(av_chroma_location_name(par->chroma_location), "unknown"));
        switch (par->field_order) {
        case AV_FIELD_PROGRESSIVE: w.str("field_order", "progressive"); break;
        case AV_FIELD_TT: w.str("field_order", "tt"); break;
        case AV_FIELD_BB: w.str("field_order", "bb"); break;
        case AV_FIELD_TB: w.str("field_order", "tb"); break;
        case AV_FIELD_BT: w.str("field_order", "bt"); break;
        default: break;
        }
        w.integer("refs", 1);
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        if (const char *sf = av_get_sample_fmt_name(AVSampleFormat(par->format)))
            w.str("sample_fmt", sf);
        w.numText("sample_rate", par->sample_rate);
        w.integer("channels", par->ch_layout.nb_channels);
        // Where just the number of channels is known, "channels" stands without a
        // "channel_layout".
        if (par->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
            char layout[128] = {};
            av_channel_layout_describe(&par->ch_layout, layout, sizeof layout);
            w.str("channel_layout", layout);
        }
        w.integer("bits_per_sample", av_get_bits_per_sample(par->codec_id));
    } else if (par->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        if (par->width)
            w.integer("width", par->width);
        if (par->height)
            w.integer("height", par->height);
    }

    // Stream ids are written just for containers whose demuxer asks for them to be shown.
    if (fmt->iformat->flags & AVFMT_SHOW_IDS) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%x", unsigned(st->id));
        w.str("id", id);
    }
    w.ratio("r_frame_rate", st->r_frame_rate, '/');
    w.ratio("avg_frame_rate", st->avg_frame_rate, '/');
    w.ratio("time_base", st->time_base, '/');
    // The last argument decides about zero: a start of 0 is a real time and is written, while a
    // duration of 0 counts as unknown and is dropped.
    w.ts("start_pts", st->start_time, false);
    w.time("start_time", st->start_time, st->time_base, false);
    w.ts("duration_ts", st->duration, true);
    w.time("duration", st->duration, st->time_base, true);
    if (par->bit_rate > 0)
        w.numText("bit_rate", par->bit_rate);
    if (par->bits_per_raw_sample > 0)
        w.numText("bits_per_raw_sample", par->bits_per_raw_sample);
    // Zero stands for an unknown frame count.
    if (st->nb_frames)
        w.numText("nb_frames", st->nb_frames);
    if (par->extradata_size > 0)
        w.integer("extradata_size", par->extradata_size);
    writeDisposition(w, st->disposition);
    w.tags(st->metadata);
    w.close('}');
}

// Start and end appear twice, as ticks and as seconds: with a time base of 1/1000, a start of
// 61500 also gives "61.500000".
void writeChapter(ProbeJsonWriter_c &w, const AVChapter *ch)
{
    w.open(nullptr, '{');
    w.integer("id", ch->id);
    w.ratio("time_base", ch->time_base, '/');
    w.integer("start", ch->start);
    w.time("start_time", ch->start, ch->time_base, false);
    w.integer("end", ch->end);
    w.time("end_time", ch->end, ch->time_base, false);
    w.tags(ch->metadata);
    w.close('}');
}

void writeFormat(ProbeJsonWriter_c &w, AVFormatContext *fmt)
{
    w.open("format", '{');
    w.str("filename", fmt->url);
    w.integer("nb_streams", fmt->nb_streams);
    w.integer("nb_programs", fmt->nb_programs);
    w.str("format_name", fmt->iformat->name);
    if (fmt->iformat->long_name)
        w.str("format_long_name", fmt->iformat->long_name);
    w.time("start_time", fmt->start_time, AV_TIME_BASE_Q, false);
    // Passes false although this is a duration, so a container length of 0 is written as
    // "0.000000", unlike a stream's.
    w.time("duration", fmt->duration, AV_TIME_BASE_Q, false);
    // Some formats have no I/O context, and some inputs no known size. Both end up negative and
    // leave the key out.
    const int64_t size = fmt->pb ? avio_size(fmt->pb) : -1;
    if (size >= 0)
        w.numText("size", size);
    if (fmt->bit_rate > 0)
        w.numText("bit_rate", fmt->bit_rate);
    w.integer("probe_score", fmt->probe_score);
    w.tags(fmt->metadata);
    w.close('}');
}

} // namespace

SnvProbeStatus_e snvProbeJson(const std::string &path, unsigned limitMs, std::string &out)
{
    // Cleared first, so any status but Ok leaves an empty text.
    out.clear();
    ProbeDeadline_c deadline;
    if (limitMs)
        deadline.endUs = av_gettime_relative() + int64_t(limitMs) * 1000;
    AVFormatContext *fmt = avformat_alloc_context();
    if (!fmt)
        return SnvProbeStatus_e::CannotOpen;
    // Set before the first open, because the tag probe below copies this callback and has to obey
    // the same limit. `deadline` is declared before `pastTag` and so outlives the file context
    // that points to it.
    fmt->interrupt_callback.callback = &probeInterrupt;
    fmt->interrupt_callback.opaque = &deadline;
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
    // A file behind a large ID3v2 tag: its format is found from the first buffer past the tag.
    PastTagProbe_c pastTag;
    const bool probed = pastTag.probe(path, fmt->interrupt_callback);
    if (probed)
        fmt->pb = pastTag.pb;
    // Without a successful probe both the format and fmt->pb are null, and libavformat opens the
    // file and detects its format itself.
    const int opened = avformat_open_input(&fmt, path.c_str(), pastTag.format, &opts); // frees fmt on failure
    // libavformat leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&opts);
    if (opened < 0)
        return deadline.passed ? SnvProbeStatus_e::TimedOut : SnvProbeStatus_e::CannotOpen;
    // libavformat does no scoring when the format is handed to it, so the score for "probe_score"
    // is carried over.
    if (probed)
        fmt->probe_score = pastTag.score;
    SnvProbeStatus_e status = SnvProbeStatus_e::Ok;
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        // A read cut short by the limit looks like any other failure, and `passed` tells the two
        // apart.
        status = deadline.passed ? SnvProbeStatus_e::TimedOut : SnvProbeStatus_e::CannotOpen;
    } else if (deadline.passed) {
        // Finding the stream information can succeed on partial data after an interrupt. Such a
        // result is reported as timed out and not written.
        status = SnvProbeStatus_e::TimedOut;
    } else {
        out.reserve(4096);
        ProbeJsonWriter_c w(out);
        w.open(nullptr, '{');
        w.open("streams", '[');
        for (unsigned i = 0; i < fmt->nb_streams; ++i)
            writeStream(w, fmt, fmt->streams[i]);
        w.close(']');
        w.open("chapters", '[');
        for (unsigned i = 0; i < fmt->nb_chapters; ++i)
            writeChapter(w, fmt->chapters[i]);
        w.close(']');
        writeFormat(w, fmt);
        w.close('}');
    }
    // Must run before `pastTag` is destroyed at the return, as the context may still be using its
    // file.
    avformat_close_input(&fmt);
    return status;
}
