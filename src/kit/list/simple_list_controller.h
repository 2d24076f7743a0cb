#pragma once
// The controller of a short list drawn all at once (setting rows, selection and information
// sheets): its items and the loading flag.

#include "kit/rx_controller.h"

#include <QList>

template<typename T>
class MySimpleListController : public MyRxControllerAdapt<MySimpleListController<T>>
{
public:
    explicit MySimpleListController(QList<T> list = {}, bool isAllShimmer = false)
        : MyRxControllerAdapt<MySimpleListController<T>>(true), list(std::move(list)), isAllShimmer(isAllShimmer)
    {
    }

    QList<T> list;
    bool isAllShimmer;

    void update_list(QList<T> items, bool doUpdate = true)
    {
        list = std::move(items);
        if (doUpdate)
            this->update();
    }
    // Ends the loading state and redraws.
    void setIsAllShimmer()
    {
        isAllShimmer = false;
        this->update();
    }
};
