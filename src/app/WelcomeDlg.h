#pragma once
// The login dialog: an elliptic window with the school's name above three
// fields (user name, password, semester) and the buttons "确定" and "帮助".
// Choosing a semester sets the application's semester in work at once.

#include <QDialog>
#include <QPoint>

class QComboBox;
class QLineEdit;
class QPushButton;
class CTessariumApp;

class CWelcomeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWelcomeDlg(CTessariumApp& app, QWidget* parent = nullptr);

    QString UserName() const;
    QString Password() const;

    QLineEdit* UserEdit() const { return m_pUser; }
    QLineEdit* PasswordEdit() const { return m_pPassword; }
    QComboBox* XueqiCombo() const { return m_pXueqi; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* HelpButton() const { return m_pHelp; }

    // The band above the user-name field in which the school name is drawn.
    QRect SchoolBand() const;

    // The help text of "帮助".
    static QString HelpText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OnHelp();

    CTessariumApp& m_app;
    QLineEdit* m_pUser;
    QLineEdit* m_pPassword;
    QComboBox* m_pXueqi;
    QPushButton* m_pOk;
    QPushButton* m_pHelp;
    // Dragging the captionless window.
    QPoint m_dragOffset;
};
