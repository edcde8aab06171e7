#pragma once
// Registers the screens of this library with the command router:
// Room maintenance (教室和节次配置), system settings (系统设置), data transfer (数据转换).
void RegisterAdminScreens();
