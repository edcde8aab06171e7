#pragma once

// The program's per-user settings store (organisation "VEK", application
// "Tessarium"): the start-up values of the application and what screens
// remember between runs (columns of the import, the last backup folder,
// the import's target semester), and the connection's server and
// database names.  Every reader and writer opens it here.

#include <QSettings>

QSettings ProgramSettings();
