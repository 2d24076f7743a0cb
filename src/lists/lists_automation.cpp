#include "lists/lists_automation.h"

#include "shell/automation.h"

void ListsAutomation_c::install()
{
    if (!ShellAutomation_c::enabled())
        return;
}
