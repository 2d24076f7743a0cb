#pragma once
// The page "/plugins/115Drive/list": the files of the bound 115 account in the 115 browser,
// starting at the root folder "0".

class QWidget;

class Drive115ListPage
{
public:
    static QWidget *build();
};
