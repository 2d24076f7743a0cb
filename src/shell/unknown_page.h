#pragma once
// The page of "/404", "/unknown" and of routes whose page is not built yet.

#include "shell/page_frame.h"

class UnknownPage : public MyPageBase
{
    Q_OBJECT
public:
    explicit UnknownPage(QWidget *parent = nullptr);
};
