#include "ExamScreens.h"

#include "ScreenRouter.h"

void RegisterExamScreens()
{
}
