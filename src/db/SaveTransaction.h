#pragma once
// Makes a save all-or-nothing, whatever mode the session is in.
//
// In auto-commit mode it opens a transaction and, on Commit(), commits it
// and returns to auto-commit.  Inside a transaction that a modal sheet owns
// (auto-commit off) it sets a savepoint and, on Commit(), releases it, so
// the sheet's own commit or roll-back still decides.  Destroyed without
// Commit() (a statement failed), it undoes everything done since it began.
//
//   CSaveTransaction save(db);
//   ... statements ...
//   save.Commit();

#include "VekSqlOdbc.h"

class CSaveTransaction {
public:
    explicit CSaveTransaction(CVekSqlOdbc& db);
    ~CSaveTransaction();
    CSaveTransaction(const CSaveTransaction&) = delete;
    CSaveTransaction& operator=(const CSaveTransaction&) = delete;

    void Commit();
    // True when the save runs inside a transaction that someone else owns.
    bool Nested() const { return m_bNested; }

private:
    CVekSqlOdbc& m_db;
    bool m_bNested = false;
    bool m_bDone = false;
};
