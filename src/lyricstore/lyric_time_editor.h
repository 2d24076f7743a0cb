#pragma once
// The lyric maker's time editor: a bottom sheet "修改时间" with a time picker (hours, minutes,
// seconds) and the milliseconds part, which "-100" and "+100" step without crossing a whole
// second and a tap on it types in; the confirm button hands the duration (ms) on.

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class MyText;
class MyTimePicker;

class LyricTimeEditor : public QWidget
{
    Q_OBJECT
public:
    LyricTimeEditor(qint64 valueMs, std::function<void(qint64)> onConfirm, QWidget *parent = nullptr);

    static QCoro::Task<> showSelectLyricTime(qint64 valueMs, std::function<void(qint64)> onConfirm);

    qint64 value() const { return m_value; }
    void setValue(qint64 v);
    void stepDown();
    void stepUp();
    // The milliseconds typed in (the text input page "修改毫秒").
    QCoro::Task<> editMs();
    void confirm();
    MyTimePicker *picker() const { return m_picker; }

private:
    qint64 m_value;
    std::function<void(qint64)> m_onConfirm;
    MyText *m_ms = nullptr;
    MyTimePicker *m_picker = nullptr;
};
