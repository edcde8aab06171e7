#pragma once
// Database errors end the command that raised them: the handler stops where
// the statement failed and the error is shown in a warning box.  A lost
// connection and a lock timeout are told in one Chinese sentence each, with
// the driver's text behind the details button; other errors show the
// driver's message.
// Every command and window handler that sends statements runs through
// Guarded(); the application's notify() catches whatever slips past.

#include <functional>

#include <QString>

class CDBException;
class QWidget;

// The sentence the user reads for a database error.
QString UserMessage(const CDBException& e);
// Shows a database error as Guarded does.
void ShowDatabaseError(QWidget* parent, const CDBException& e);

// Runs `handler`; a CDBException is shown to the user.  Returns false when
// the handler failed.
bool Guarded(QWidget* parent, const std::function<void()>& handler);
