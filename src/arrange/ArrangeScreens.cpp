#include "ArrangeScreens.h"

#include "ScreenRouter.h"

void RegisterArrangeScreens()
{
}
