#pragma once
// The main pages' fixture: renders under <build>/renders/mainpages/.

#include "support/shell_page_fixture.h"

class MainPagesFixture : public sonvia::test::ShellPageFixture
{
protected:
    MainPagesFixture() : ShellPageFixture(QStringLiteral("mainpages")) {}
};
