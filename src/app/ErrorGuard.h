#pragma once
// Database errors end the command that raised them: the handler stops where
// the statement failed and the error is shown in a warning box.
//
// What the user reads is one sentence.  The program's own messages (raised
// by its database functions) are shown as they are, without the driver's
// wrapping.  A refusal by right, a lock timeout, a lost connection, a
// damaged backup archive and a failed backup each get one Chinese sentence
// that says what happened and what to do, with the technical text behind
// the details button.
// Every command and window handler that sends statements runs through
// Guarded(); the application's notify() catches whatever slips past.

#include <functional>

#include <QString>

class CDBException;
class QWidget;

// The server's or the tool's message without the driver's wrapping: no
// "ERROR:"/"错误:" severity, no "Error while executing the query", no
// SQLSTATE or driver prefixes.
QString PlainDatabaseText(const QString& driverText);
// The sentence the user reads for a database error.
QString UserMessage(const CDBException& e);
// The technical text behind the details button; empty when the sentence
// says all there is.
QString TechnicalDetails(const CDBException& e);
// Shows a database error as Guarded does.
void ShowDatabaseError(QWidget* parent, const CDBException& e);

// Runs `handler`; a CDBException is shown to the user.  Returns false when
// the handler failed.
bool Guarded(QWidget* parent, const std::function<void()>& handler);
