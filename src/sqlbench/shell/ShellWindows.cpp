#include "ShellWindows.h"

#include "MoreUsers.h"
#include "Refresh.h"
#include "Setup.h"

void registerShellWindows()
{
    registerHostingWindow();
    registerRefreshWindow();
    registerSetupWindow();
}
