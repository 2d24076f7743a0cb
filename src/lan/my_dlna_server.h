#pragma once
// The DLNA casting of the program: a control point shared by every screen that shows renderers
// (SnvNetServerExt::dlnaServer hands out uses; the last release stops it), its map of renderers,
// and casting a source to one of them.

#include "lan/dlna_control_point.h"
#include "lan/my_event_life.h"

#include "core/media_src/my_src.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class SnvNetServerExt;

class MyDLNAServer_c : public QObject
{
    Q_OBJECT
public:
    MyDLNAServer_c(SnvNetServerExt *server, std::shared_ptr<SnvDlnaControlPoint_c> controlPoint,
                   std::shared_ptr<MyEventLife_c> life);
    ~MyDLNAServer_c() override;

    // Starts discovery; false (logged) when it cannot.
    QCoro::Task<bool> init();
    void dispose();
    // Casts a source with a title: the URL the renderer fetches, then play.
    QCoro::Task<bool> shareSong(MyDlnaDevice_c renderer, QString title, MySrc_c source);
    // The URL a renderer is given for a source (empty: not cast).
    QString urlForRenderer(const MyDlnaDevice_c &renderer, const MySrc_c &source) const;

    std::shared_ptr<SnvDlnaControlPoint_c> controlPoint;
    std::shared_ptr<MyEventLife_c> life;
    QMap<QString, MyDlnaDevice_c> deviceMap;

Q_SIGNALS:
    void deviceMapChanged(const QMap<QString, MyDlnaDevice_c> &devices);

private:
    SnvNetServerExt *m_server = nullptr;
};

// The program's wrapper and a new use of it; the wrapper is made and started on first use.
struct MyDlnaHandle_c
{
    QPointer<MyDLNAServer_c> server;
    std::shared_ptr<MyEventLifeItem_c> use;
};
