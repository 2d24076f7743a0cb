#pragma once
// The more page of the now-playing screen: keep-screen-on, speed and pitch, volume and seek
// step, and the format of what plays. Every value is read from its store and every change goes
// to its setter.

#include "core/stream.h"

#include <QVariantMap>
#include <QWidget>

class QLabel;
class MyBtn;

class MoreBtnWarp : public QWidget
{
    Q_OBJECT
public:
    explicit MoreBtnWarp(QWidget *parent = nullptr);
    ~MoreBtnWarp() override;

    // The two lines of the audio format block (empty when the format is unknown).
    static QStringList musicInfoLines(const QString &fileName, const QVariantMap &audioParams, int outputRate,
                                      std::optional<double> bitrate);
    // The volume label: percent, rounded.
    static QString volumeText(double volume);
    static double getAppVolume();
    static void changeAppVolume(std::optional<double> value);
    static void onChangeSpeed();
    static void onChangePitch();
    static void onChangeStep();

    void refresh();

private:
    QLabel *m_info = nullptr;
    MyBtn *m_speed = nullptr;
    MyBtn *m_pitch = nullptr;
    MyBtn *m_volume = nullptr;
    MyBtn *m_step = nullptr;
    MyBtn *m_wake = nullptr;
    StreamzqSubscriptions_c m_subs;
};
