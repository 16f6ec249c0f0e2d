#include "ShellWindows.h"

#include "Refresh.h"
#include "Setup.h"

void registerShellWindows()
{
    registerRefreshWindow();
    registerSetupWindow();
}
