#pragma once
// The assistant catalogue ("/plugins/orvexai"): the models beside (wide) or above (narrow) the
// songs of the chosen model. Songs play and go to lists like any others; the administrator also
// gets the edit entries that open the publishing pages.

#include "kit/list/list_controller.h"
#include "orvex/orvex_entities.h"
#include <QWidget>

#include <memory>
#include <optional>

using OrvexModelsCtrl = MyListController<OrvexAIModel_c>;
using OrvexSongsCtrl = MyListController<SongEntity_c>;

class OrvexAiModelsPage : public QWidget
{
    Q_OBJECT
public:
    explicit OrvexAiModelsPage(QWidget *parent = nullptr);
    ~OrvexAiModelsPage() override;

    std::shared_ptr<OrvexModelsCtrl> modelsCtrl;
    std::shared_ptr<OrvexSongsCtrl> songCtrl;
    int currentIndex = 0;

    OrvexAIModel_c *getCurrentModel();
    // The width of the model list in the wide layout for a window `windowWidth` design units wide.
    static double modelListWidth(double windowWidth);
    static bool isAdmin();

    // Loads the models into `ctrl` (the start-up action of modelsCtrl).
    QCoro::Task<> loadModelList(std::shared_ptr<OrvexModelsCtrl> ctrl);
    // Shows the songs of the model at `index`, loading them once per model and page.
    QCoro::Task<> loadSongList(int index);
    void onTapModel(int index);

    QWidget *buildModelList();
    QWidget *buildModelListLine();
    QWidget *buildSongList();

private:
    void makeControllers();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
