#pragma once
// The page "/plugins/aliDrive/list": one drive of the bound AliDrive account (the route argument
// is the drive id) in the AliDrive folder browser, with the upload of local songs into the open
// folder.

#include <QVariant>

class QWidget;

class AliDriveListPage
{
public:
    static QWidget *build(const QVariant &argument);
};
