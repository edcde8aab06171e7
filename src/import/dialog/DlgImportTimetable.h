#pragma once
// "导入课表": imports a term's course timetable from a CSV file of the
// academic-affairs system.  The user picks the file and the semester,
// checks the recognised columns, looks at the preview (one row per meeting
// with its status: 可导入, 冲突, 重复, 错误; sortable, filtered by status),
// and imports: the ready rows (and the conflicts, when "覆盖冲突的原有安排"
// is ticked) in one transaction behind a progress bar whose Cancel undoes
// everything.  The report follows; the rejected rows are saved beside the
// file.
//
// The work is done by the import core (TimetableImport.h); this dialog only
// shows it.  Every modal question goes through Modal::.

#include <QAbstractTableModel>
#include <QDialog>

#include "TimetableImport.h"

class CVekSqlOdbc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The preview rows as a table: 行, 教室, 星期, 节次, 周次, 使用者和用途,
// 状态, 原因.  Sorting by the status column sorts by status order.
class CImportPreviewModel : public QAbstractTableModel {
public:
    enum Column { kLine, kRoom, kWeekday, kPeriods, kWeeks, kUser, kStatus, kReason, kColumnCount };
    explicit CImportPreviewModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void SetRows(const CTimetablePreview* preview, const CImportCampus* campus);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The sort key role and the status role (an ImportStatus as int).
    static constexpr int kSortRole = Qt::UserRole + 1;
    static constexpr int kStatusRole = Qt::UserRole + 2;

private:
    const CTimetablePreview* m_pPreview = nullptr;
    const CImportCampus* m_pCampus = nullptr;
};

class CDlgImportTimetable : public QDialog {
public:
    CDlgImportTimetable(CVekSqlOdbc& db, int xueqi, QWidget* parent = nullptr);

    // Reads a file, sets the columns (remembered, else recognised) and
    // previews it.  False when the file cannot be imported (a message said
    // why).
    bool OpenFile(const QString& path);
    // The preview of the open file under the chosen columns and semester.
    // False when the file as a whole cannot be imported (a message said why).
    bool Preview();
    // Imports what the preview allows; shows the report.  A file that looks
    // like another term's (OtherTermWarning, also shown under the preview)
    // is imported only when the user answers Yes to the question.  Starting
    // the import remembers its semester for the next time the dialog opens.
    // Returns the result (cancelled when the user stopped it or answered
    // No: nothing written).
    ImportResult Import();

    void SetColumns(const CColumnMap& map);
    CColumnMap Columns() const;
    void SetSemester(int xueqi);
    // 0 every row, else 1 + ImportStatus.
    void SetStatusFilter(int filter);
    void SetOverwrite(bool on);
    // With overwriting: remove the displaced arrangements whole.
    void SetRemoveDisplaced(bool on);

    const CTimetablePreview& PreviewData() const { return m_preview; }
    QTableView* Table() const { return m_pTable; }
    QSortFilterProxyModel* Proxy() const { return m_pProxy; }
    QPushButton* ImportButton() const { return m_pImport; }
    QComboBox* SemesterBox() const { return m_pSemester; }
    QComboBox* OverwriteChoice() const { return m_pWhole; }
    QPlainTextEdit* DisplacedList() const { return m_pDisplaced; }
    // The warning that the file looks like another term's (hidden when not).
    QLabel* OtherTermLine() const { return m_pOtherTerm; }

    // Answers the progress callback (tests replace it to cancel).
    ImportProgress m_fnProgress;

private:
    void OnBrowse();
    void FillColumnChoices();
    void ShowCounts();
    void ShowTarget();

    CVekSqlOdbc& m_db;
    CsvTable m_table;
    QString m_sPath;
    CImportCampus m_campus;
    CTimetablePreview m_preview;
    bool m_bPreviewed = false;
    QString m_sOtherTerm;  // OtherTermWarning of the preview

    QLineEdit* m_pFile = nullptr;
    QLabel* m_pFileInfo = nullptr;
    QComboBox* m_pSemester = nullptr;
    QComboBox* m_pRoom = nullptr;
    QComboBox* m_pTime = nullptr;
    QComboBox* m_pWeekday = nullptr;
    QComboBox* m_pPeriods = nullptr;
    QComboBox* m_pWeeks = nullptr;
    QListWidget* m_pUser = nullptr;
    QComboBox* m_pFilter = nullptr;
    QLabel* m_pCounts = nullptr;
    QTableView* m_pTable = nullptr;
    CImportPreviewModel* m_pModel = nullptr;
    QSortFilterProxyModel* m_pProxy = nullptr;
    QCheckBox* m_pOverwrite = nullptr;
    QComboBox* m_pWhole = nullptr;
    QPlainTextEdit* m_pDisplaced = nullptr;
    QLabel* m_pOtherTerm = nullptr;
    QPushButton* m_pPreviewButton = nullptr;
    QPushButton* m_pImport = nullptr;
};
