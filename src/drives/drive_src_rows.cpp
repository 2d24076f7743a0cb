/*
 * Fills a drive's row in the source-type table and links its lyric switch into the lookup's option
 * function.
 */
#include "drives/drive_src_rows.h"

#include "lyricstore/lyric_song_update.h"

void driveExtendOutLyric(MySrcType_e type, std::function<bool()> enabled)
{
    auto &option = LyricSongUpdate_c::extendOutLyricOption();
    // Copied before the option is replaced, so each call adds a link to a chain: a type that no
    // link claims ends at the first option, or at true if that was empty.
    std::function<bool(MySrcType_e)> before = option;
    option = [before, type, enabled](MySrcType_e asked) {
        if (asked == type)
            return enabled();
        return before ? before(asked) : true;
    };
}

void driveInstallSrcRow(MySrcType_e type, DriveSrcRowParts_c parts)
{
    // Starts from the present row, so fields not set below keep their values.
    SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(type);
    row.cacheable = true;
    if (parts.headers) {
        row.playerHeaders = [headers = parts.headers](MySrc_c, QString url) { return headers(std::move(url)); };
        row.addressHeaders = parts.headers;
    }
    row.resolve = std::move(parts.resolve);
    row.sideLyricUrl = std::move(parts.sideLyricUrl);
    row.deleteFile = std::move(parts.deleteFile);
    SnvSrcTypeTable_c::setRow(type, std::move(row));
    if (const auto outLyric = parts.outLyric)
        driveExtendOutLyric(type, [outLyric] {
            // The store is looked up on every question, so a changed switch counts at once.
            const PluginsStore *store = PluginsStore::to();
            return store && store->*outLyric;
        });
}
