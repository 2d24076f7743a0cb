#pragma once
// The automatic-task sheet of a song or a playlist, and the pickers of a condition or a work with
// their value sheets (time point, volume, speed, text).

#include "plugins/script_entity.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ScriptControlBottomSheet
{
public:
    ScriptControlBottomSheet() = delete;

    // Edits a copy of the set's task list; "确定" hands a new set with that list to `confirm`,
    // which answers true when the sheet may close. Closing otherwise hands nothing back.
    using ConfirmFn = std::function<QCoro::Task<bool>(std::shared_ptr<ScriptEntity_c>)>;
    static QCoro::Task<> showControlScript(std::shared_ptr<ScriptEntity_c> set, ScriptType_e type, ConfirmFn confirm);

    // A new condition or work of a picked type with its data; none when nothing was picked.
    static QCoro::Task<ScriptConditionPtr> showSelectCondition(QList<ScriptConditionType_e> types, ScriptType_e taskType);
    static QCoro::Task<ScriptWorkPtr> showSelectWork(QList<ScriptWorkType_e> types);

    // Value sheets: the chosen value, or none when the sheet closed without confirming.
    static QCoro::Task<std::optional<qint64>> showSelectTimePoint(QString title);
    static QCoro::Task<std::optional<int>> showSetVolume(QString title);
    static QCoro::Task<std::optional<double>> showSetSpeed(QString title);
    // The text input page ("/global/textInput"), one line; none when left without a text.
    static QCoro::Task<std::optional<QString>> showInputText(QString title);

    // Step rules of the volume and speed sheets.
    static double clampVolume(double v);
    static double clampSpeed(double v);
};
