#pragma once
// A unit of work: the statements of one command (a save, a fill, an import,
// a whole wizard) that are kept or undone together.  It is the only thing
// that begins, commits or rolls back a transaction.
//
//   CUnitOfWork unit(db);
//   ... store operations ...
//   unit.Commit();          // destroyed without Commit(): everything undone
//
// The outermost unit on a session owns the transaction and returns the
// session to auto-commit when it ends, whatever happens.  A unit opened
// while another is open nests inside it as a savepoint: its Commit() keeps
// its statements for the outer unit to decide, its roll-back undoes only
// them.  Units end in the reverse order of their beginning.
//
// Start::AtFirstWrite is for a screen whose "取消" must undo its work but
// that is mostly looked at: no transaction is open (and no row is locked)
// until the first nested unit, that is the first write, begins.  Reads in
// between run outside any transaction.
//
// When the connection is lost the unit's transaction is gone: Commit()
// raises the lost-connection error, the roll-back does nothing, and the
// session reconnects for the next command.
//
// Threading: the thread that uses the session.

#include <QByteArray>

class CVekSqlOdbc;

class CUnitOfWork {
public:
    enum class Start { Now, AtFirstWrite };

    explicit CUnitOfWork(CVekSqlOdbc& db, Start start = Start::Now);
    ~CUnitOfWork();
    CUnitOfWork(const CUnitOfWork&) = delete;
    CUnitOfWork& operator=(const CUnitOfWork&) = delete;

    // Keeps the unit's statements (for a nested unit: hands them to the
    // outer one).  Raises CDBException when the commit fails; the unit is
    // then undone.
    void Commit();
    // Undoes the unit's statements; errors of the roll-back itself are not
    // raised (an error on its way to the user must not be replaced).
    void Rollback();

    // True when the unit runs inside another one.
    bool Nested() const { return m_nLevel > 0; }
    // True while the unit neither committed nor rolled back.
    bool Active() const { return !m_bDone; }

private:
    void Begin();
    void End(bool commit);

    CVekSqlOdbc& m_db;
    int m_nLevel = 0;
    int m_nGeneration = 0;
    QByteArray m_savepoint;
    bool m_bDone = false;
};
