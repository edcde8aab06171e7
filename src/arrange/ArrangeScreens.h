#pragma once
// Registers the screens of this library with the command router:
// Advanced options (高级选项).
void RegisterArrangeScreens();
