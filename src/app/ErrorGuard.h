#pragma once
// Database errors end the command that raised them: the handler stops where
// the statement failed and the driver's message is shown in a warning box.
// Every command and window handler that sends statements runs through
// Guarded(); the application's notify() catches whatever slips past.

#include <functional>

class QWidget;

// Runs `handler`; a CDBException is shown to the user.  Returns false when
// the handler failed.
bool Guarded(QWidget* parent, const std::function<void()>& handler);
