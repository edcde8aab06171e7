#pragma once
// The timetable import as a command, without a window:
//
//   tessarium-import FILE --semester N [--overwrite] [--dry-run]
//                    [--server NAME] [--database NAME] [--user LOGIN]
//
// It connects like the program: server and database from the program's
// settings unless given, the login "sa" unless given, the password only
// from the environment variable TESSARIUM_PASSWORD (never on the command
// line).  The columns are those remembered by the import dialog, else the
// ones recognised from the header.  It prints the preview counts and the
// report and saves the rejected rows beside the file.
//
// Exit status: 0 every row written (or, with --dry-run, writable);
// 1 rows were rejected; 2 wrong arguments or a file that cannot be imported
// at all; 3 the database failed (nothing was written).

#include <QStringList>

class QTextStream;

namespace ImportCommand {

enum ExitStatus { kAllWritten = 0, kRowsRejected = 1, kBadInput = 2, kDatabaseFailed = 3 };

// Runs the command; `arguments` start with the program name.
int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace ImportCommand
