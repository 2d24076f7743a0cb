/*
 * Gives each record class its own manager type, all of them sharing the behaviour of
 * MyOndraDBManager. The record type alone decides whether a manager goes through the keyring, and
 * the assertions at the end pin that choice for the records with secrets.
 */
#pragma once
// The manager class of each collection.

#include "data/db_manager.h"
#include "data/file_cache_entity.h"
#include "data/history_entities.h"
#include "data/local_song_entity.h"
#include "data/payload_entities.h"
#include "data/singletion_entity.h"
#include "data/song_caches.h"
#include "data/song_hash_entity.h"

// The inherited constructor takes the open database; the base keeps a table made from it and the
// record's collectionDef().
#define SNV_MANAGER(Name, Record)                                                                  \
    class Name : public MyOndraDBManager<Record>                                                   \
    {                                                                                              \
    public:                                                                                        \
        using MyOndraDBManager<Record>::MyOndraDBManager;                                          \
    };

SNV_MANAGER(PlaylistOndraDBManager, PlaylistEntityDB)
SNV_MANAGER(WebdavDBManager, WebdavEntityDB)
SNV_MANAGER(SongDBManager, SongEntityDB)
SNV_MANAGER(SingletionDBManager, SingletionEntityDB)
SNV_MANAGER(LocalSongOndraDBManager, LocalSongEntityDB)
SNV_MANAGER(HistoryInfoOndraDBManager, HistoryInfoEntityDB)
SNV_MANAGER(HistorySongOndraDBManager, HistorySongEntityDB)
SNV_MANAGER(FileCacheOndraDBManager, FileCacheEntityDB)
SNV_MANAGER(LyricOndraDBManager, LyricEntityDB)
SNV_MANAGER(LyricSrcOndraDBManager, LyricSrcEntityDB)
SNV_MANAGER(PluginOndraDBManager, PluginEntityDB)
SNV_MANAGER(SongHashOndraDBManager, SongHashEntityDB)
SNV_MANAGER(SongInfoCacheOndraDBManager, SongInfoCacheEntityDB)
SNV_MANAGER(AudioWaveOndraDBManager, AudioWaveDBEntityDB)
SNV_MANAGER(LyricCacheOndraDBManager, LyricCacheEntityDB)

#undef SNV_MANAGER

// Records holding secrets: they pass through the keyring and take their entries along when they go.
static_assert(SnvProtectedRecord<PlaylistEntityDB>);
// If one of the three functions the concept asks for were renamed or changed its return type, the
// manager would still compile but take its plain branches, writing the payload without
// protectForStore. The assertion turns that into a build error.
static_assert(SnvProtectedRecord<WebdavEntityDB>);
static_assert(SnvProtectedRecord<SingletionEntityDB>);

#include "data/snv_database.h"
