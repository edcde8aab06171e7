#pragma once
// Registers the screens of this library with the command router:
// Summary (显示教室汇总情况) and single-room view (显示此教室安排).
void RegisterSummaryScreens();
