#pragma once
// The shell pages' fixture: renders under <build>/renders/shell/.

#include "support/page_song_views.h"
#include "support/shell_page_fixture.h"

class ShellPagesFixture : public sonvia::test::ShellPageFixture
{
protected:
    ShellPagesFixture() : ShellPageFixture(QStringLiteral("shell")) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
};
