// Tessarium: the room office's timetable and lending program.
#include <QApplication>

#include "TessariumApp.h"

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    CTessariumApp app;
    if (!app.InitInstance())
        return 0;
    return qapp.exec();
}
