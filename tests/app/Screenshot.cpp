// Pictures of the toolkit's own dialogs in Chinese and of what a view-only
// login sees: the file chooser of "备份", the print dialog, the message of a
// refusal by right (details open), and the main window of a "查看" login
// with its disabled commands and the login in the title.
//
// Usage: app_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "ConnectString.h"
#include "DBException.h"
#include "ErrorGuard.h"
#include "MainFrame.h"
#include "Modal.h"
#include "ScreenshotSupport.h"
#include "SmallCampus.h"
#include "TessariumApp.h"
#include "TessariumView.h"

namespace {

const char kLookPassword[] = "look-shot-1";

bool Take(CTessariumApp& app, const QString& folder)
{
    bool ok = true;

    QFileDialog files(nullptr, QStringLiteral("备份整个数据库"),
                      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                      QStringLiteral("数据文件(*.dat)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.selectFile(QStringLiteral("教室数据备份.dat"));
    files.resize(760, 480);
    files.show();
    Screenshot::Settle(500);
    ok = Screenshot::Save(&files, folder, QStringLiteral("file-dialog")) && ok;
    files.hide();

    QPrinter printer;
    QPrintDialog print(&printer);
    print.show();
    Screenshot::Settle(500);
    ok = Screenshot::Save(&print, folder, QStringLiteral("print-dialog")) && ok;
    print.hide();

    // A view-only login of this run.
    const QString login = QStringLiteral("look_%1").arg(QCoreApplication::applicationPid());
    app.m_db.ExecuteSql(QStringLiteral("drop role if exists %1").arg(login));
    app.m_db.ExecuteSql(
        QStringLiteral("create role %1 login password '%2' in role \"查看\"").arg(login, QLatin1String(kLookPassword)));
    const QString database = app.m_sDatabaseName;
    CVekSqlOdbc sa = app.m_db;
    app.m_db = CVekSqlOdbc();
    app.m_db.Connect(ConnectString::Build(QStringLiteral("(local)"), login, QLatin1String(kLookPassword), database));
    app.m_sLoginName = login;
    SmallCampus::SignIn(app);
    app.ReadRights();

    // Lending anyway: what the database answers, in one sentence.
    try {
        app.m_db.ExecuteSql(QStringLiteral("select room_ap_update('学生会活动', 1, 1, '1')"));
    } catch (const CDBException& e) {
        const auto box = Modal::NewMessageBox(nullptr, UserMessage(e), Modal::Buttons::Ok, Modal::Icon::Warning,
                                              QMessageBox::NoButton, {}, TechnicalDetails(e));
        box->show();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole)
                b->click();
        Screenshot::Settle(300);
        ok = Screenshot::Save(box.get(), folder, QStringLiteral("permission-refusal")) && ok;
    }

    {
        // The picture has no window manager around it: the window's title is
        // drawn as a caption line above the window.
        QWidget shot;
        auto* caption = new QLabel(&shot);
        caption->setStyleSheet(QStringLiteral("background: #1f4e96; color: white; padding: 6px; font-weight: bold;"));
        auto* frame = new CMainFrame(&shot);
        frame->setWindowFlags(Qt::Widget);  // a main window is a window of its own otherwise
        auto* layout = new QVBoxLayout(&shot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        caption->setFixedHeight(30);
        layout->addWidget(caption);
        layout->addWidget(frame, 1);
        auto* view = new CTessariumView(app.Work(), frame->ConditionBar(), frame);
        frame->SetView(view);
        frame->SetRights(app.Rights());
        shot.resize(1600, 1000);
        shot.show();
        view->OnInitialUpdate();
        frame->RefreshTitle();
        frame->UpdateCommandUI();
        caption->setText(frame->windowTitle());
        Screenshot::Settle(600);
        ok = Screenshot::Save(&shot, folder, QStringLiteral("view-only-main-window")) && ok;
        // The "操作" menu: the screens a view-only login may not use.
        QAction* workEntry = frame->menuBar()->actions().value(1);
        if (QMenu* work = workEntry ? workEntry->menu() : nullptr) {
            work->popup(frame->mapToGlobal(frame->menuBar()->actionGeometry(workEntry).bottomLeft()));
            Screenshot::Settle(400);
            ok = Screenshot::Save(work, folder, QStringLiteral("view-only-menu")) && ok;
            work->hide();
        }
    }
    app.m_db.Disconnect();
    app.m_db = sa;
    app.m_db.ExecuteSql(QStringLiteral("drop role if exists %1").arg(login));
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take);
}
