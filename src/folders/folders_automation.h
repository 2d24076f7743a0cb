#pragma once
// The automation commands of the folder browser (SONVIA_AUTOMATION): open the local file page,
// open a folder by its path, tap an entry by name, go up.

class FoldersAutomation_c
{
public:
    static void install();
};
