/*
 * Sends every message box, exec'd dialog and file chooser through one check: while a Script is
 * alive, the request becomes an Event that Dispatch records and answers; otherwise the real Qt
 * window runs. Scripts nest like a stack, each one shadowing the one before it until it is
 * destroyed. MessageBox and WarnDetails share ShowMessage, and the short forms call MessageBox.
 * NewMessageBox builds the real box, so the unscripted path and pictures of messages get the same
 * caption, buttons and plain-text format.
 */
#include "Modal.h"

#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

namespace Modal {

// The innermost live script, or null when real windows should be shown; every entry point below
// tests it before showing anything.
static Script* g_script = nullptr;

// Saving the current pointer lets an inner Script in a test take over from an outer one and hand
// control back when it ends.
Script::Script(Handler handler) : m_handler(std::move(handler)), m_previous(g_script) { g_script = this; }

// Restores the pointer saved at construction, so Scripts are expected to end in reverse order of
// creation, as stack objects do.
Script::~Script() { g_script = m_previous; }

// Returns *this so answers chain: s.Answer(QMessageBox::Yes).Answer(QMessageBox::No) answers the
// first message or dialog Yes and the next No.
Script& Script::Answer(int button)
{
    m_answers.push_back(button);
    return *this;
}

Script& Script::AnswerFile(const QString& fileName)
{
    m_files.push_back(fileName);
    return *this;
}

// Filters the record by kind, so dialogs and file choosers do not appear in the list.
QStringList Script::Messages() const
{
    QStringList texts;
    for (const Event& e : events)
        if (e.kind == Event::Message)
            texts << e.text;
    return texts;
}

// Hands an interaction to the installed script; returns its answer.
int Dispatch(Event& event, QString& fileName)
{
    // Callers reach this only after checking g_script, so s is never null here.
    Script* s = g_script;
    // The event is recorded before answering, so events answered by a handler are also listed.
    s->events.push_back(event);
    // A handler replaces the queues entirely; queued answers are then never used.
    if (s->m_handler)
        return s->m_handler(event, fileName);
    switch (event.kind) {
    case Event::Message:
        if (!s->m_answers.empty()) {
            const int a = s->m_answers.front();
            s->m_answers.pop_front();
            return a;
        }
        // With the queue empty, an OK-only box answers Ok without counting, while an OkCancel box
        // answers Cancel and unexpected rises from 0 to 1.
        if (event.buttons == Buttons::Ok)
            return QMessageBox::Ok;
        ++s->unexpected;
        return QMessageBox::Cancel;
    case Event::Dialog:
        // Dialogs draw from the same queue as messages, so answers must be queued in the order the
        // program asks them.
        if (!s->m_answers.empty()) {
            const int a = s->m_answers.front();
            s->m_answers.pop_front();
            return a;
        }
        ++s->unexpected;
        return QDialog::Rejected;
    // The return value is ignored for file choosers; the answer leaves through fileName, which
    // stays empty when the queue is dry and reads as a cancel.
    case Event::SaveFile:
    case Event::OpenFile:
        if (!s->m_files.empty()) {
            fileName = s->m_files.front();
            s->m_files.pop_front();
        } else {
            ++s->unexpected;
        }
        return 0;
    }
    return 0;
}

static QMessageBox::StandardButtons ButtonSet(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

static QMessageBox::Icon BoxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                           QMessageBox::StandardButton defaultButton, const QString& caption,
                                           const QString& details)
{
    auto box = std::make_unique<QMessageBox>(BoxIcon(icon), caption.isEmpty() ? QStringLiteral("Tessarium") : caption,
                                             text, ButtonSet(buttons), parent);
    // Messages are plain text: a driver message or a room name that holds
    // something like "<b>" is shown as written, line breaks included.
    box->setTextFormat(Qt::PlainText);
    // Details are set only when given, so an ordinary message gets no details button.
    if (!details.isEmpty())
        box->setDetailedText(details);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    // Chinese captions for the standard buttons.
    if (auto* b = box->button(QMessageBox::Ok))
        b->setText(QStringLiteral("确定"));
    if (auto* b = box->button(QMessageBox::Cancel))
        b->setText(QStringLiteral("取消"));
    if (auto* b = box->button(QMessageBox::Yes))
        b->setText(QStringLiteral("是(&Y)"));
    if (auto* b = box->button(QMessageBox::No))
        b->setText(QStringLiteral("否(&N)"));
    if (auto* b = box->button(QMessageBox::Retry))
        b->setText(QStringLiteral("重试(&R)"));
    // None of the buttons ButtonSet produces has ActionRole, so this relabels only a button the
    // box adds itself, such as the one for detailed text.
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::ActionRole)
            b->setText(QStringLiteral("详细信息…"));
    return box;
}

namespace {
// The scripted path drops parent and caption; only the text, details, buttons, icon and default
// button reach the Event.
int ShowMessage(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                QMessageBox::StandardButton defaultButton, const QString& caption, const QString& details)
{
    if (g_script) {
        Event e;
        e.kind = Event::Message;
        e.text = text;
        e.details = details;
        e.buttons = buttons;
        e.icon = icon;
        e.defaultButton = defaultButton;
        QString unused;
        return Dispatch(e, unused);
    }
    // The box is destroyed on return; exec gives back the pressed button's StandardButton value.
    const std::unique_ptr<QMessageBox> box = NewMessageBox(parent, text, buttons, icon, defaultButton, caption, details);
    return box->exec();
}
}  // namespace

int MessageBox(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
               QMessageBox::StandardButton defaultButton, const QString& caption)
{
    return ShowMessage(parent, text, buttons, icon, defaultButton, caption, QString());
}

void WarnDetails(QWidget* parent, const QString& text, const QString& details)
{
    ShowMessage(parent, text, Buttons::Ok, Icon::Warning, QMessageBox::NoButton, QString(), details);
}

void Info(QWidget* parent, const QString& text) { MessageBox(parent, text, Buttons::Ok, Icon::Information); }

void Warn(QWidget* parent, const QString& text) { MessageBox(parent, text, Buttons::Ok, Icon::Warning); }

int AskYesNo(QWidget* parent, const QString& text)
{
    return MessageBox(parent, text, Buttons::YesNo, Icon::Question);
}

int AskYesNoCancel(QWidget* parent, const QString& text)
{
    return MessageBox(parent, text, Buttons::YesNoCancel, Icon::Question);
}

int Exec(QDialog* dialog)
{
    if (g_script) {
        Event e;
        e.kind = Event::Dialog;
        e.text = dialog->windowTitle();
        e.dialog = dialog;
        QString unused;
        const int result = Dispatch(e, unused);
        // Writing the result back lets code that reads dialog->result() afterwards see the
        // scripted answer, even though the dialog was never shown.
        dialog->setResult(result);
        return result;
    }
    return dialog->exec();
}

static QString FileChooser(Event::Kind kind, QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter)
{
    // The scripted path ignores parent and filter and discards Dispatch's return value; only the
    // name it fills in is returned.
    if (g_script) {
        Event e;
        e.kind = kind;
        e.text = caption;
        e.dir = dir;
        QString fileName;
        Dispatch(e, fileName);
        return fileName;
    }
    return kind == Event::SaveFile ? QFileDialog::getSaveFileName(parent, caption, dir, filter)
                                   : QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return FileChooser(Event::SaveFile, parent, caption, dir, filter);
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return FileChooser(Event::OpenFile, parent, caption, dir, filter);
}

}  // namespace Modal
