// tessarium-import: the timetable import without a window (see ImportCommand.h).
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "ImportCommand.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = ImportCommand::Run(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
