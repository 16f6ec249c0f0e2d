#include "DevToolsFixture.h"

#include "DevTools.h"

void DevToolsTest::SetUp()
{
    registerDevTools();
    DemoWindowTest::SetUp();
}
