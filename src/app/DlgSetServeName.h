#pragma once
// The server-name dialog: one field with the database server's name.  "确定"
// stores a changed name in the settings and in the application object.

#include <QDialog>

class QLineEdit;
class QPushButton;
class CTessariumApp;

class CDlgSetServeName : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSetServeName(CTessariumApp& app, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_pName; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

    // The longest name the settings hold (GBK width).
    static constexpr int kMaxWidth = 99;

    void accept() override;

private:
    CTessariumApp& m_app;
    QString m_sShown;
    QLineEdit* m_pName;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
