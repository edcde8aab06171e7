#pragma once
// Reading texts that have no length limit, such as the lending history's.
// CVekSqlOdbc::GetString keeps 254 bytes of GBK width, as every fixed-size
// column of the program needs; these texts are read whole instead.

#include <QString>

class CVekSqlOdbc;

// The whole text of a column of the current row, however long, exactly as
// stored (not cut, not trimmed).  A NULL reads as empty text.  False when
// the driver refuses the read.
bool GetWholeString(CVekSqlOdbc& db, int column, QString& value);
