#include "ShellWindows.h"

#include "Refresh.h"

void registerShellWindows()
{
    registerRefreshWindow();
}
