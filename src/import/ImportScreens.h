#pragma once
// Registers the timetable import ("导入课表…") with the command router.
void RegisterImportScreens();
