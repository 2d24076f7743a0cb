#pragma once
// The more page of the now-playing screen: sleep timer and keep-screen-on, speed and pitch, the
// volume row and the seek step, the format of what plays, and links to the song's artists and
// album. Every value is read from its store and every change goes to its setter.

#include "core/stream.h"
#include "kit/decoration.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class MyBtn;
class MorePairRow;

// One entry of the song links: its text and the route with its argument.
struct MoreSongLink_c
{
    QString text;
    QString route;
    QVariant argument;
};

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

    // The volume row: a bar over 0..1 (taps set at once, drags at most every 300 ms) and the
    // percent label that opens the volume sheet.
    struct VolumeOptions_c
    {
        bool enableGran = true;
        std::function<void(std::optional<double>)> onChange;
        std::function<double()> onGetVolume;
        bool showPopupSystemVolume = false;
        bool useMusicWarpMaskStyle = false;
        // The bar's fill instead of the theme's progress fill.
        std::optional<MyLinearGradient_c> fillGradient;
    };
    static QWidget *buildVolumeCtrl(VolumeOptions_c options);
    static void showVolumeSheet(VolumeOptions_c options);
    // The seek-step row: back, the step label (its sheet), forward.
    static QWidget *buildShiftPlayerCurrent(std::function<void(qint64 ms)> onShift, bool expand);

    // The artist entries (a count entry first for two or more) and the album entry.
    static QList<MoreSongLink_c> artistLinks(const QString &artistText);
    static std::optional<MoreSongLink_c> albumLink(const std::optional<QString> &album);
    static void openLink(const MoreSongLink_c &link);

    void refresh();

private:
    QList<QPointer<MorePairRow>> m_pairRows;
    void rebuildLinks();
    QLabel *m_info = nullptr;
    QWidget *m_infoBlock = nullptr;
    QVBoxLayout *m_links = nullptr;
    MyBtn *m_speed = nullptr;
    MyBtn *m_pitch = nullptr;
    MyBtn *m_wake = nullptr;
    StreamzqSubscriptions_c m_subs;
};
