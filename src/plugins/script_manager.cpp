/*
 * Keeps one bound task set for the song and one for the playlist, and reports play position,
 * binding and unbinding to the streams. Binding overwrites its slot without unbinding what was
 * there, so the matching dispose call has to come first. Until initDo has made the streams,
 * binding and unbinding skip their reports.
 */
#include "plugins/script_manager.h"

#include "playback/my_media_player.h"
#include "plugins/script_entity.h"

SnvScriptManager &SnvScriptManager::to()
{
    static SnvScriptManager manager;
    return manager;
}

QCoro::Task<> SnvScriptManager::initDo()
{
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    positionStream = std::make_unique<Streamzq_c<qint64>>(player ? player->position.value() : 0, false);
    // Without a player no new subscription replaces the old one, so it is dropped here in either
    // case.
    m_playerPosition.reset();
    if (player) {
        m_playerPosition = player->positionThrottled.watch(
            [this](const qint64 &ms) {
                if (positionStream)
                    positionStream->notify(ms);
            },
            false);
    }
    initStream = std::make_unique<Streamzq_c<ScriptType_e>>(ScriptType_e::Undefined, false);
    disposeStream = std::make_unique<Streamzq_c<ScriptType_e>>(ScriptType_e::Undefined, false);
    co_return;
}

void SnvScriptManager::disposeSet(std::shared_ptr<ScriptEntity_c> &slot, ScriptType_e type)
{
    if (!slot)
        return;
    // The slot is emptied before the report, so a work started by it that disposes the same slot
    // finds nothing and returns. The conditions are still bound during the report and can react to
    // it; they are unbound only afterwards.
    std::shared_ptr<ScriptEntity_c> old = std::move(slot);
    slot.reset();
    if (disposeStream)
        disposeStream->notify(type);
    old->dispose();
}

void SnvScriptManager::bindSongScript(const std::shared_ptr<ScriptEntityBase_c> &set)
{
    // The slot is filled before the Init report, so works started by it see the bound set.
    songScript = ScriptEntity_c::of(set);
    // Conditions must be subscribed before the report below, or they would miss it.
    songScript->bind();
    if (initStream)
        initStream->notify(ScriptType_e::Song);
}

void SnvScriptManager::disposeSongScript()
{
    disposeSet(songScript, ScriptType_e::Song);
}

void SnvScriptManager::bindPlaylistScript(const std::shared_ptr<ScriptEntityBase_c> &set)
{
    playlistScript = ScriptEntity_c::of(set);
    playlistScript->bind();
    if (initStream)
        initStream->notify(ScriptType_e::Playlist);
}

void SnvScriptManager::disposePlaylistScript()
{
    disposeSet(playlistScript, ScriptType_e::Playlist);
}

void SnvScriptManager::resetForTest()
{
    if (songScript)
        songScript->dispose();
    if (playlistScript)
        playlistScript->dispose();
    songScript.reset();
    playlistScript.reset();
    m_playerPosition.reset();
    positionStream.reset();
    initStream.reset();
    disposeStream.reset();
}
