#include "AdminScreens.h"

#include "ScreenRouter.h"

void RegisterAdminScreens()
{
}
