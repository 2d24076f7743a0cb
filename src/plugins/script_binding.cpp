// Binding automatic tasks: each condition subscribes to its event source; a task whose conditions
// have all been met runs its works at every later report of any of them.

#include "library/playlist_store.h"
#include "playback/my_media_player.h"
#include "plugins/script_entity.h"
#include "plugins/script_manager.h"

namespace {

// None without a playlist store. The StartPlay watch of a playlist task then has no song to
// compare and lets the report through.
std::optional<qint64> scriptBindingCurrentSid()
{
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        return std::nullopt;
    return store->currentSong.value().sid;
}

} // namespace

// Turns the condition into one subscription kept in listener, after dropping the earlier one and
// the remembered song. Without its player, stream or seek value the condition stays unbound; its
// flag in ScriptItem_c then stays false, and the task does not run.
void ScriptCondition_c::bind(std::function<void()> onMet, ScriptType_e taskType)
{
    listener.reset();
    lastSid.reset();
    SnvScriptManager &manager = SnvScriptManager::to();
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    switch (type) {
    case ScriptConditionType_e::StartPlay:
        if (!player)
            return;
        if (taskType == ScriptType_e::Song) {
            // Met once per binding: the first change to Play.
            auto fired = std::make_shared<bool>(false);
            // The shared flag is needed beside the reset: a report made while watch() is still
            // running comes before listener is assigned, when there is nothing to reset.
            listener = player->state.watch([this, onMet, fired](const SnvPlayState_e &s) {
                if (s != SnvPlayState_e::Play || *fired)
                    return;
                *fired = true;
                listener.reset();
                onMet();
            });
        } else {
            listener = player->state.watch([this, onMet](const SnvPlayState_e &s) {
                if (s != SnvPlayState_e::Play)
                    return;
                const std::optional<qint64> sid = scriptBindingCurrentSid();
                // Resuming the same song is not a new start: Play on song 5, pause, Play on song 5
                // meets the condition once, and Play on song 6 meets it again.
                if (lastSid && sid && *lastSid == *sid)
                    return;
                lastSid = sid;
                onMet();
            });
        }
        return;
    case ScriptConditionType_e::EveryPlay:
    case ScriptConditionType_e::Pause: {
        if (!player)
            return;
        const SnvPlayState_e wanted = type == ScriptConditionType_e::Pause ? SnvPlayState_e::Pause : SnvPlayState_e::Play;
        listener = player->state.watch([onMet, wanted](const SnvPlayState_e &s) {
            if (s == wanted)
                onMet();
        });
        return;
    }
    case ScriptConditionType_e::Seek: {
        const std::optional<qint64> seek = scriptDataInt(data.get(), QString::fromUtf16(ScriptDataKey::seek));
        if (!seek || !manager.positionStream)
            return;
        const qint64 at = *seek;
        listener = manager.positionStream->watch(
            [onMet, at](const qint64 &p) {
                // Positions arrive in steps, so an exact match could be missed. With a target of
                // 30000, a report of 30400 counts, while 29900 and 31200 do not.
                const qint64 d = p - at;
                if (d >= 0 && d <= 1000)
                    onMet();
            },
            false);
        return;
    }
    case ScriptConditionType_e::Init:
    case ScriptConditionType_e::Dispose: {
        Streamzq_c<ScriptType_e> *stream = type == ScriptConditionType_e::Init ? manager.initStream.get() : manager.disposeStream.get();
        if (!stream)
            return;
        // Song and playlist tasks share these streams, so the reported type has to match the
        // task's own.
        listener = stream->watch(
            [onMet, taskType](const ScriptType_e &fired) {
                if (fired == taskType)
                    onMet();
            },
            false);
        return;
    }
    case ScriptConditionType_e::Undefined:
    case ScriptConditionType_e::LockScreen:
    case ScriptConditionType_e::UnlockScreen: return;
    }
}

void ScriptCondition_c::dispose()
{
    listener.reset();
}

bool ScriptItem_c::isActive() const
{
    // No flags means the task is not bound; without this test the loop below would find nothing
    // unmet and call it active.
    if (m_met.empty())
        return false;
    for (bool met : m_met)
        if (!met)
            return false;
    return true;
}

void ScriptItem_c::bind()
{
    // Ends the earlier subscriptions first, so binding twice does not run the works twice.
    dispose();
    if (conditionlist.isEmpty())
        return;
    // The flags must exist before the first condition is bound, since a callback tests its index
    // against their number.
    m_met.assign(size_t(conditionlist.size()), false);
    // Kept apart from conditionlist so that dispose() reaches the conditions that were bound, even
    // if the list has been edited since.
    m_bound = conditionlist;
    // The task owns its conditions and they hold the callback, so a shared pointer here would form
    // a cycle and keep the task alive.
    std::weak_ptr<ScriptItem_c> weak = weak_from_this();
    for (qsizetype i = 0; i < m_bound.size(); ++i) {
        const size_t flag = size_t(i);
        m_bound[i]->bind(
            [weak, flag] {
                auto self = weak.lock();
                if (!self || flag >= self->m_met.size())
                    return;
                // Flags stay set until dispose(). With conditions A and B, A alone does nothing, B
                // then runs the works, and a later A runs them again.
                self->m_met[flag] = true;
                if (self->isActive())
                    self->runWork();
            },
            type);
    }
}

void ScriptItem_c::dispose()
{
    for (const ScriptConditionPtr &c : m_bound)
        c->dispose();
    m_bound.clear();
    m_met.clear();
}

void ScriptItem_c::runWork() const
{
    // A copy: a work may change the list (the edit page) or unbind the task while it runs.
    const QList<ScriptWorkPtr> works = worklist;
    for (const ScriptWorkPtr &w : works)
        w->run();
}

void ScriptEntity_c::bind()
{
    for (const ScriptItemPtr &t : list)
        t->bind();
}

void ScriptEntity_c::dispose()
{
    for (const ScriptItemPtr &t : list)
        t->dispose();
}
