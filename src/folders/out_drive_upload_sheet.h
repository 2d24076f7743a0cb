#pragma once
// The upload task sheet of an upload queue ("歌曲上传任务"): a tip on what the queue does now, every
// queued song with its state and the progress of the one being uploaded, and the queue's start,
// pause and cancel-all buttons. At most one sheet per queue; closing it leaves the queue running.
//
//   snvDetach(OutDriveBottomSheet::showUploadList(queue), "Page.upload");

#ifndef Q_MOC_RUN
#include "core/stream.h"
#include "folders/out_drive_upload_controller.h"
#include "kit/list/list_controller.h"
#endif

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

// What the sheet keeps while it is open.
struct OutDriveUploadSheetState_c
{
    std::shared_ptr<OutDriveUploadController_c> queue;
    Streamzq_c<double> itemProgress{0.0, true}; // 0..1
    Streamzq_c<OutDriveUploadItemState_e> currentState{OutDriveUploadItemState_e::Wait, true};
    std::shared_ptr<MyListController<OutDriveUploadEntityPtr>> ctrl;
};

class OutDriveBottomSheet
{
public:
    // Opens the sheet of the queue (nothing when it is open already); completes when it closes.
    static QCoro::Task<> showUploadList(std::shared_ptr<OutDriveUploadController_c> queue);

    // The body of the sheet over its state (tests render it).
    static QWidget *buildBody(std::shared_ptr<OutDriveUploadSheetState_c> st);
    // The tip: the fixed line, a line break, the line of the state now and a line break.
    static QString tipText(const OutDriveUploadController_c &queue, OutDriveUploadItemState_e current);
    // The word of a row's state.
    static QString stateWord(OutDriveUploadItemState_e s);
    // The buttons of a queue state, in order.
    static QStringList buttonTexts(OutDriveUploadState_e s);
    // The percentage shown on the current row: one decimal and " %".
    static QString percentText(double fraction);
};
