#pragma once
// Shared by the programs that scripts/screenshot.sh runs: each connects as
// "sa" to a database of the private server ($TESSARIUM_PGDATA, password in
// $TESSARIUM_SA_PASSWORD), opens its screens on the demo campus and saves
// pictures of them into the output folder.
//
// Usage of such a program: NAME_screenshot DATABASE OUTPUT_FOLDER

#include <QString>

#include <functional>

#include "Modal.h"

class CTessariumApp;
class QWidget;

namespace Screenshot {

// The frame of every picture program: checks the arguments, makes the
// application and the application object, answers the questions with
// `answer` (without one: No to messages, Cancel to dialogs, so the pictures
// show screens and not message boxes), connects to DATABASE and runs
// `take(app, OUTPUT_FOLDER)`, which returns whether every picture was
// written.  Returns the exit status: 0 all written, 1 a picture or the
// database failed (its message on stderr), 2 wrong arguments.
int Run(int argc, char* argv[], const std::function<bool(CTessariumApp& app, const QString& folder)>& take,
        Modal::Handler answer = {});

// Connects `app` to `database` and signs it in as SmallCampus::SignIn does
// (the office's names, the periods and the semester).  Raises CDBException.
void Connect(CTessariumApp& app, const QString& database);
// Lets the event loop run for `ms` milliseconds (layouts, paints).
void Settle(int ms = 300);
// Saves a picture of `widget` as OUTPUT_FOLDER/NAME.png; false (with a
// message on stderr) when it could not be written.
bool Save(QWidget* widget, const QString& folder, const QString& name);

}  // namespace Screenshot
