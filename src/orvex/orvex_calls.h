#pragma once
// The catalogue calls of the maker's server ("/api/orvex"), as operations beside the playlist
// store: reading the models and a model's songs, publishing a model or a song. Requests go through
// the account's server client with the client's error toasts; nothing throws.

#include "orvex/orvex_entities.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class OrvexCalls_c
{
public:
    // POST /api/orvex/get/modelList; the models in the server's order, or none.
    static QCoro::Task<std::optional<QList<OrvexAIModel_c>>> load_orvex_modelList();
    // POST /api/orvex/get/modelSongList?lmid; the model's songs in the server's order, or none.
    static QCoro::Task<std::optional<QList<OrvexAISong_c>>> load_orvex_modelSongList(qint64 lmid);
    // POST /api/orvex/add/model (form); true when the server accepted it.
    static QCoro::Task<bool> post_orvexAddModel(OrvexAIModel_c model);
    // POST /api/orvex/add/song (form); true when the server accepted it.
    static QCoro::Task<bool> post_orvexAddSong(OrvexAISong_c song);

    // The form bodies, keys in their order (tests read them).
    static QList<QPair<QString, QString>> modelForm(const OrvexAIModel_c &model);
    static QList<QPair<QString, QString>> songForm(const OrvexAISong_c &song);
};
