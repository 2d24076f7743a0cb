#pragma once
// The publishing forms of the assistant catalogue, for the administrator: a model
// ("/plugins/orvexai/addModel") and a song ("/plugins/orvexai/addSong"). Each opens empty to
// create, or filled from the record given as the route argument to edit; publishing always asks
// for confirmation on a sheet that shows the record as JSON text.

#include "kit/inputs.h"
#include "kit/rx_obj.h"
#include "orvex/orvex_entities.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QVBoxLayout;

class OrvexAiAddModelPage : public QWidget
{
    Q_OBJECT
public:
    explicit OrvexAiAddModelPage(std::optional<OrvexAIModel_c> edit = std::nullopt, QWidget *parent = nullptr);

    OrvexAIModel_c model;
    MyTextHolder name = std::make_shared<QString>();
    MyTextHolder depict = std::make_shared<QString>();
    MyTextHolder own = std::make_shared<QString>();
    MyTextHolder viewText = std::make_shared<QString>();
    std::optional<MySrcImage_c> viewImg;
    std::shared_ptr<MyRxObj_c<bool>> busy = std::make_shared<MyRxObj_c<bool>>(false);

    // Takes the inputs into the model (trimmed texts; appendInfo holds exactly "viewImg" and
    // "viewText"), then asks for confirmation.
    QCoro::Task<> doAddModel();
    void applyInputs();
    // Publishes the model; on success the page closes with the snack bar "模型发布成功".
    QCoro::Task<bool> publishConfirmed();
    // Redraws the images.
    void refresh();

    // The picked pictures: compressed and uploaded, then set.
    QCoro::Task<> onIconPicked(QByteArray bytes);
    QCoro::Task<> onBannerPicked(QByteArray bytes);
    // The banner crop: the centred 2:1 part (scaled to 1024 x 512 above 512 pixels high), a GIF
    // for an animation, else JPEG; none when the bytes are no picture.
    static std::optional<QByteArray> processBanner(const QByteArray &bytes);
    // The size of that crop before scaling.
    static QSize bannerCropSize(QSize picture);

private:
    QPointer<QVBoxLayout> m_images;
};

class OrvexAiAddSongPage : public QWidget
{
    Q_OBJECT
public:
    explicit OrvexAiAddSongPage(std::optional<OrvexAISong_c> edit = std::nullopt, QWidget *parent = nullptr);

    OrvexAISong_c song;
    MyTextHolder lmid = std::make_shared<QString>();
    MyTextHolder name = std::make_shared<QString>();
    MyTextHolder artist = std::make_shared<QString>();
    MyTextHolder album = std::make_shared<QString>();
    MyTextHolder duration = std::make_shared<QString>();
    MyTextHolder depict = std::make_shared<QString>();
    MyTextHolder bvid = std::make_shared<QString>();
    std::shared_ptr<MyRxObj_c<bool>> busy = std::make_shared<MyRxObj_c<bool>>(false);

    // Takes the inputs into the song and asks for confirmation; a model id or duration that is not
    // an integer stops it before any sheet opens.
    QCoro::Task<> doAddSong();
    bool applyInputs();
    QCoro::Task<bool> publishConfirmed();
    void refresh();
    // The lyric chooser for the song (its name and artist inputs as search text).
    QCoro::Task<> onSelectLyricTap();

    QCoro::Task<> onIconPicked(QByteArray bytes);
    QCoro::Task<> onSmallIconPicked(QByteArray bytes);

private:
    QPointer<QVBoxLayout> m_images;
    QPointer<QWidget> m_lyricText;
};
