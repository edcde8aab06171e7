/*
 * Opens the per-user settings store under fixed organisation and application names.
 */
#include "ProgramSettings.h"

QSettings ProgramSettings() { return QSettings(QStringLiteral("VEK"), QStringLiteral("Tessarium")); }
