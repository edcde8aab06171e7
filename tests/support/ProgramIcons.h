#pragma once
// The program's icons installed in the grids, as start-up installs them,
// for the life of the object; the grids draw their own marks again after.

#include "TessariumApp.h"
#include "VEKGrid.h"

struct ProgramIcons {
    ProgramIcons() : icons(CTessariumApp::MakeImageList()) { CVEKGrid::SetStandardIconSet(icons); }
    ~ProgramIcons() { CVEKGrid::SetStandardIconSet({}); }
    ProgramIcons(const ProgramIcons&) = delete;
    ProgramIcons& operator=(const ProgramIcons&) = delete;

    const QList<QIcon> icons;
};
