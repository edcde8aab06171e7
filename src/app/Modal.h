#pragma once
// The one seam through which every modal interaction passes: message boxes
// and questions, dialogs run with exec(), file dialogs.  In the program they
// show real windows.  A test installs a script that answers them instead and
// records what was asked, so it can check the exact texts and choose Yes, No
// or Cancel.

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Modal {

// The button sets the room office's messages use.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Question, Critical };

// Shows a message box with the program's caption ("Tessarium" unless given)
// and returns the button pressed: QMessageBox::Ok, Yes, No or Cancel.
// `defaultButton` NoButton means the first button of the set.
int MessageBox(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, const QString& caption = {});

// Short forms used throughout the program.
void Info(QWidget* parent, const QString& text);      // OK, information icon
void Warn(QWidget* parent, const QString& text);      // OK, warning icon (database errors)
// A warning whose technical text (the driver's message) sits behind the
// box's details button.
void WarnDetails(QWidget* parent, const QString& text, const QString& details);
int AskYesNo(QWidget* parent, const QString& text);   // Yes/No, question icon
int AskYesNoCancel(QWidget* parent, const QString& text);

// The message box MessageBox shows, built but not shown (for pictures of
// the program's messages).
std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                           const QString& caption = {}, const QString& details = {});

// Runs a dialog modally and returns its result (QDialog::Accepted/Rejected).
int Exec(QDialog* dialog);

// File choosers.  An empty result means the user cancelled.
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// ---- scripting, for tests ----------------------------------------------

// One modal interaction as the program asked it.
struct Event {
    enum Kind { Message, Dialog, SaveFile, OpenFile } kind = Message;
    QString text;       // message text, or dialog/file chooser caption
    QString details;    // technical text behind the details button, if any
    QString dir;        // for file choosers: the folder or file proposed
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QDialog* dialog = nullptr;  // for Dialog: the dialog that would be shown
};

// A script answers each interaction.  For messages it returns the button
// (QMessageBox::Yes ...); for dialogs it may fill the dialog's fields and
// returns QDialog::Accepted or Rejected (it may also call dialog->exec() to
// run it for real); for file choosers it sets `fileName`.
using Handler = std::function<int(const Event& event, QString& fileName)>;

// Installs a handler for the life of the object; restores the previous one
// when destroyed.  Every interaction is recorded in `events`.
class Script {
public:
    explicit Script(Handler handler = {});
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Queued answers, used in order when no handler is given: a message
    // takes the next button, a dialog the next result, a file chooser the
    // next file name.  When the queue runs dry a message answers Cancel (or
    // OK for an OK-only box), a dialog is rejected and `unexpected` counts it.
    Script& Answer(int button);
    Script& AnswerFile(const QString& fileName);

    std::vector<Event> events;
    int unexpected = 0;
    // Texts of the messages shown, in order.
    QStringList Messages() const;

private:
    friend int Dispatch(Event& event, QString& fileName);
    Handler m_handler;
    std::deque<int> m_answers;
    std::deque<QString> m_files;
    Script* m_previous = nullptr;
};

}  // namespace Modal
