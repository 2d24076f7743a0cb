#pragma once
// The shell pages' fixture: renders under <build>/renders/shell/.

#include "support/shell_page_fixture.h"

class ShellPagesFixture : public sonvia::test::ShellPageFixture
{
protected:
    ShellPagesFixture() : ShellPageFixture(QStringLiteral("shell")) {}
};
