#pragma once
// The timetable import as a command, without a window:
//
//   tessarium-import FILE --semester N [--overwrite [--remove-displaced]] [--dry-run] [--force]
//                    [--server NAME] [--database NAME] [--user LOGIN]
//
// It connects like the program: server and database from the program's
// settings unless given, the login "sa" unless given, the password only
// from the environment variable TESSARIUM_PASSWORD (never on the command
// line).  The columns are those remembered by the import dialog, else the
// ones recognised from the header.  It prints the preview counts and the
// report and saves the rejected rows beside the file (an old file of
// rejected rows is removed when none was rejected).  A file that looks
// like another term's timetable (OtherTermWarning) is refused before
// anything is written unless --force is given.
//
// Exit status: 0 every row written (or, with --dry-run, writable);
// 1 rows were rejected; 2 wrong arguments or a file that cannot be imported
// at all; 3 the database failed (nothing was written); 4 the file looks
// like another term's (nothing was written).

#include <QStringList>

class QTextStream;

namespace ImportCommand {

enum ExitStatus { kAllWritten = 0, kRowsRejected = 1, kBadInput = 2, kDatabaseFailed = 3, kOtherTerm = 4 };

// Runs the command; `arguments` start with the program name.
int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace ImportCommand
