#pragma once

#include "DemoWindowFixture.h"

// A development tool against fresh copies of the demo databases: the tools are
// registered, the main window is logged on to DEMO (as ADMIN unless a test logs on again)
// and every dialog is recorded and answered.
class DevToolsTest : public DemoWindowTest
{
protected:
    void SetUp() override;
};
