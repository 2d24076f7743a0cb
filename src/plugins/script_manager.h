#pragma once
// The automatic-task manager: the task sets bound for the current song and the current playlist,
// and the streams their conditions listen to (play position, set bound, set about to be unbound).
// The streams exist once initDo has run (the automatic-task plugin starts it).

#include "core/stream.h"
#include "plugins/script_types.h"

#include <memory>

#include <qcoro/qcorotask.h>

class ScriptEntity_c;
class ScriptEntityBase_c;

class SnvScriptManager
{
public:
    // The one manager, made at first use.
    static SnvScriptManager &to();

    std::unique_ptr<Streamzq_c<qint64>> positionStream;
    std::unique_ptr<Streamzq_c<ScriptType_e>> initStream;
    std::unique_ptr<Streamzq_c<ScriptType_e>> disposeStream;
    std::shared_ptr<ScriptEntity_c> songScript;
    std::shared_ptr<ScriptEntity_c> playlistScript;

    QCoro::Task<> initDo();
    bool isInit() const { return bool(initStream); }

    void bindSongScript(const std::shared_ptr<ScriptEntityBase_c> &set);
    void disposeSongScript();
    void bindPlaylistScript(const std::shared_ptr<ScriptEntityBase_c> &set);
    void disposePlaylistScript();

    // Tests: everything unbound and the streams gone.
    void resetForTest();

private:
    SnvScriptManager() = default;
    void disposeSet(std::shared_ptr<ScriptEntity_c> &slot, ScriptType_e type);
    StreamzqSubscription_c m_playerPosition;
};
