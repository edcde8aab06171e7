#include "SummaryScreens.h"

#include "ScreenRouter.h"

void RegisterSummaryScreens()
{
}
