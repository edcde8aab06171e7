#pragma once
// CVEKGrid: the program's own table window.  Every table the user browses or
// edits (main room timetable, summaries, lending history, administration
// tables) is a CVEKGrid or a subclass of it.
//
// The grid holds every cell text itself, one flat array row after row.  A
// row has `stride` cells: one per column, then the extra cells that are never
// drawn and serve the screen as per-row storage (keys, old values).  Rows are
// addressed two ways:
//   - storage row: the order in which the row was added (the "...At" calls);
//   - display row: the position in the view, i.e. in the filter list while a
//     filter is on, otherwise in the row order (which sorting rearranges).
//
// Row states: 0 unchanged, 1 marked for deletion, 2 modified, 3 new; a row
// marked for deletion that had state s before stores s * 100 + 101.  State
// getters return the value modulo 100.
//
// Screens specialise the grid by overriding its virtual hooks.  Edits turn
// into statements (text plus bound values) in the statement list, which
// Save runs all-or-nothing.
//
// Every call that takes a row or column index refuses an index outside the
// rows or columns: getters return an empty text (or -1), setters do nothing.
//
// Threading: user-interface thread only.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include "Statement.h"

class CVekSqlOdbc;
class QComboBox;
class QLineEdit;
class QPainter;
class QScrollBar;

// One pending statement of a grid's save, made by the store: the grid
// queues the statements of its changed rows and the store runs them.
using GridStatement = StoreStatement;

class CVEKGrid : public QWidget {
    Q_OBJECT

public:
    // Row states.
    enum RowState { kUnchanged = 0, kDeleted = 1, kModified = 2, kNew = 3 };

    explicit CVEKGrid(QWidget* parent = nullptr);
    ~CVEKGrid() override;

    // ---- set-up ------------------------------------------------------------

    // The icons of row states 0 to 3 (the icon count becomes 4).
    void SetIcons(const QIcon& icon0, const QIcon& icon1, const QIcon& icon2, const QIcon& icon3);
    // The usual state icons: entries 0 to 3 of the installed icon set (the
    // marks of states 0 to 3) when there is one, otherwise the same marks
    // drawn by the grid.
    void SetStandardIcons();
    // The marks of the grids that list rooms: the door (entry 4 of the
    // installed set) for an unchanged room, entries 1 to 3 for the other
    // states; the standard icons when no such set is installed.
    void SetRoomIcons();
    // The program's shared 16 x 16 icons, installed once at start-up: entries
    // 0 to 3 mark the row states, entry 4 is the door.  Grids made before
    // the installation keep the icons they took.
    static void SetStandardIconSet(const QList<QIcon>& icons);
    static const QList<QIcon>& StandardIconSet();
    // Appends one more row icon (at most 100); returns the new icon count.
    int AddIcon(const QIcon& icon);
    int GetIconCount() const { return m_icons.size(); }
    // The row icon at `index` (a null icon outside the icons).
    QIcon GetIcon(int index) const { return m_icons.value(index); }
    // Removes every row icon (rows are then drawn without an icon column).
    void ClearIcons();

    // Appends a column (title cut to 255 bytes of GBK width); returns its index.
    int AddColumn(int width, const QString& title, bool editable);
    // Number of hidden cells per row; call after the columns are added and
    // before rows are loaded.
    void SetExtraCells(int count);
    int GetExtraCells() const { return m_nExtra; }

    // Option pool for drop-down columns.
    int AddOption(const QString& text, int itemValue);  // returns its index
    // The drop-down of `column` offers pool entries first..last (last is
    // clamped to the pool's end when the list opens).
    void SetColumnOptions(int column, int first, int last);
    // Empties the pool; every column edits with an edit box again.
    void ClearOptions();
    int GetOptionCount() const { return m_options.size(); }
    QString GetOptionText(int index) const;
    int GetOptionValue(int index) const;  // -1 outside the pool

    // Columns up to and including `index` never scroll away (-1: none).
    void SetFixedColumn(int index);
    int GetFixedColumn() const { return m_nFixedColumn; }
    void SetSortable(bool sortable) { m_bSortable = sortable; }
    bool IsSortable() const { return m_bSortable; }
    // Clickable grids select rows and open editors on clicks.
    void SetClickable(bool clickable) { m_bClickable = clickable; }
    bool IsClickable() const { return m_bClickable; }
    // 1: every row not marked for deletion may be edited; 0: only new rows,
    // and only with the trailing new row flag set.
    void SetEditMode(int mode) { m_nEditMode = mode; }
    int GetEditMode() const { return m_nEditMode; }

    // The screen keeps one empty new row at the bottom: IsModified and
    // OnAfterSave ignore the last row.
    bool m_bTrailingNewRow = false;
    // Double-clicking a row's icon toggles its deletion mark (needs more
    // than 3 icons).
    bool m_bDeleteByIcon = false;
    // The statement that Requery executes, and the values bound to its '?'.
    QString m_sQuery;
    QVariantList m_queryParams;

    // ---- columns -----------------------------------------------------------

    // `stride` when withExtra, else the number of visible columns.
    int GetColumnCount(bool withExtra = false) const;
    // Sets a column's width; returns it, or -1 when `index` is not a column.
    int SetColumnWidth(int index, int width);
    int GetColumnWidth(int index) const;  // -1 when not a column
    QString GetColumnTitle(int index) const;
    bool IsColumnEditable(int index) const;
    // Removes a column and its cell from every row.
    void DeleteColumn(int index);
    // Removes every column, then every row.
    void DeleteAllColumns();

    // ---- rows --------------------------------------------------------------

    // Appends a row of empty cells with `firstCellText` in column 0 and the
    // state; returns its storage row (also its display row while no filter
    // is on).
    int AddRow(const QString& firstCellText, int state);
    // Removes a storage row; the rows after it move up by one.
    void DeleteRow(int storageRow);
    // Removes every row; filter off, no current row.
    void ClearRows();
    int GetRowCount() const { return m_states.size(); }
    // Rows in view: the filtered rows while a filter is on, else all rows.
    int GetViewRowCount() const;
    // The storage row shown at a display row (-1 outside the view).
    int GetStorageRow(int displayRow) const;
    // The display row of a storage row (-1 when it is not in view).
    int GetDisplayRow(int storageRow) const;

    // ---- cells -------------------------------------------------------------
    // Item calls take a column 0 .. stride - 1 (extra cells included); extra
    // calls take the extra cell number 0 .. extra count - 1.

    QString GetItemText(int column, int displayRow) const;
    virtual void SetItemText(int column, int displayRow, const QString& text);
    QString GetItemTextAt(int column, int storageRow) const;
    void SetItemTextAt(int column, int storageRow, const QString& text);
    QString GetExtraText(int n, int displayRow) const;
    void SetExtraText(int n, int displayRow, const QString& text);
    QString GetExtraTextAt(int n, int storageRow) const;
    void SetExtraTextAt(int n, int storageRow, const QString& text);
    // State getters return the state modulo 100 (-1 outside the rows);
    // GetRawRowStateAt returns the stored value (e.g. 301).
    int GetRowState(int displayRow) const;
    void SetRowState(int displayRow, int state);
    int GetRowStateAt(int storageRow) const;
    void SetRowStateAt(int storageRow, int state);
    int GetRawRowStateAt(int storageRow) const;

    // ---- current row and selection -----------------------------------------

    int GetCurrentRow() const { return m_nCurrentRow; }  // display row, -1 none
    int GetCurrentStorageRow() const { return m_nCurrentStorageRow; }
    int GetCurrentColumn() const { return m_nCurrentColumn; }
    // State of the current row modulo 100, -1 without one in view.
    int GetCurrentRowState() const;
    // Makes a display row current and the only selected row (-1: none).
    void SetCurrentRow(int displayRow);
    int GetSelectedCount() const { return m_selection.size(); }
    // Selected storage rows, in the order they were selected.
    const QVector<int>& GetSelection() const { return m_selection; }
    bool IsSelected(int storageRow) const;
    void ClearSelection();

    // ---- sorting and filtering ---------------------------------------------

    // Mode 1 ascending, 2 descending (GBK byte order, equal texts keep
    // their loading order).  Sorting by the sort column again restores the
    // loading order; `force` always sorts.  Nothing happens while a filter is
    // on or when the grid is not sortable.
    void SortByColumn(int column, int mode = 1, bool force = false);
    bool IsSorted() const { return m_bSorted; }
    int GetSortColumn() const { return m_nSortColumn; }
    // On: shows only the rows with a visible cell that contains `text`.
    // Off: shows every row again.
    void SetFilter(const QString& text, bool on);
    bool IsFilterOn() const { return m_bFilter; }
    QString GetFilterText() const { return m_sFilter; }

    // ---- loading and saving ------------------------------------------------

    // Appends the rows of the session's current result set; columns -1
    // means stride.  Texts lose trailing blanks, numbers read "%.2f",
    // integers "%d", dates "YYYY年MM月DD日"; NULL reads as an empty cell.
    // Returns the last storage row added, -1 when none, 0 after a column of
    // a type it cannot convert (rows read so far stay).
    int FillFromResultSet(CVekSqlOdbc& db, int columns = -1);
    // Appends a statement to the statement list.
    void AddSql(const QString& sql, const QVariantList& params = {});
    void ClearSql() { m_statements.clear(); }
    const QVector<GridStatement>& GetStatements() const { return m_statements; }
    // Commits an open editor, builds the statements (unless skipBuild) and
    // runs them all-or-nothing.  False when the open editor's text or
    // BuildSaveSql refused; a failing statement raises CDBException and
    // leaves rows, states and statements as they were.  After a save the
    // statement list is empty.
    bool Save(CVekSqlOdbc& db, bool skipBuild = false);
    // Commits an open editor, then, with unsaved edits, asks whether to
    // save them.  False when the open editor's text was refused, the user
    // cancels, or chose to save and the save was refused.
    bool AskSave(CVekSqlOdbc& db);
    // Commits the open editor; false when nothing was open or the text was
    // refused.
    bool CommitEdit();

    // The modified flag: a committed edit happened since the last save or load.
    bool GetModifiedFlag() const { return m_bModified; }
    void SetModifiedFlag(bool modified) { m_bModified = modified; }

    // ---- drawing -----------------------------------------------------------

    // Recomputes the scroll bars and repaints the grid.  Every change that
    // alters what is shown ends with it; screens call it after bulk changes.
    void Redraw();
    // The visible data cells: left 0, top 0, right the end of the drawn
    // columns, bottom (visible rows) x row height.
    QRect GetDataRect() const;
    // Height of a row and of the header (the widget font's line spacing).
    int GetRowHeight() const;
    int GetFirstVisibleRow() const { return m_nFirstRow; }
    int GetFirstVisibleColumn() const { return m_nFirstColumn; }
    // Number of data rows that fit below the header (at most the rows in view).
    int GetVisibleRowCount() const;
    // Scrolls so that the display row / column is the first one shown.
    void ScrollToRow(int displayRow);
    void ScrollToColumn(int column);
    // Whether a column is drawn at the current scroll position (up to the
    // fixed column, or from the first visible column on, while it fits).
    bool IsColumnDrawn(int column) const;
    // Left edge of a drawn column in header coordinates (-1 when not drawn).
    int GetColumnLeft(int column) const;
    // The drawn column under x (-1 when none).
    int ColumnAt(int x) const;
    // The display row under y (may lie outside the rows in view; -1 for the header).
    int RowAt(int y) const;
    // Width available for cells (without the vertical scroll bar).
    int ClientWidth() const;
    int ClientHeight() const;
    // The font cells are drawn with ("宋体", row height - 4 pixels).
    QFont GetCellFont() const;
    // The cell whose editor was last opened or committed (-1 when none).
    int GetEditStorageRow() const { return m_nEditRow; }
    int GetEditColumn() const { return m_nEditColumn; }
    bool IsEditorOpen() const;
    // The open editors, for screens and tests.
    QLineEdit* EditBox() const { return m_edit; }
    QComboBox* DropDown() const { return m_combo; }

    // ---- hooks (screens override these) ------------------------------------

    // A press: selection, header sort, resize start, editor opening.
    virtual void OnGridClick(Qt::KeyboardModifiers modifiers, int x, int y, bool leftButton);
    // Mouse movement: column-resize tracking and cursor.
    virtual void OnGridMouseMove(Qt::MouseButtons buttons, int x, int y);
    // Decides whether an edited text may be stored (default: yes).  A
    // screen that refuses shows its own message.
    virtual bool ValidateEdit(const QString& text);
    // Builds the editors and the cell font; runs once from the constructor.
    virtual void OnCreateGrid();
    // Draws one cell text: single line, vertically centred, end ellipsis.
    virtual void DrawItemText(QPainter& painter, const QString& text, const QRect& rect, int column,
                              int storageRow);
    // Whether a cell with this text may be edited (default: yes).
    virtual bool CanEdit(const QString& oldText);
    // Draws over the finished grid (default: nothing).
    virtual void OnAfterDraw(QPainter& painter);
    // A committed edit changed a cell (GetEditStorageRow/GetEditColumn tell
    // which).  Default: Redraw.
    virtual void OnItemChanged();
    // A click in a row's icon area (default: clears the icon-click flag, so
    // the row change is still reported).
    virtual void OnIconClick(bool clicked);
    // A right-button press (default: emits rightButtonPressed).
    virtual void OnRightClick(Qt::KeyboardModifiers modifiers, int x, int y);
    // Fills the statement list from the rows (default: empties it).  False
    // stops the save.
    virtual bool BuildSaveSql();
    // After a successful save: kept rows return to state 0, rows marked for
    // deletion are removed (the trailing new row is left alone).
    virtual void OnAfterSave();
    // Offers to save, then replaces the rows with the session's current
    // result.  False when the user kept the old rows.
    virtual bool Reload(CVekSqlOdbc& db);
    // Offers to save, then executes m_sQuery and loads its rows.  False when
    // the user kept the old rows.
    virtual bool Requery(CVekSqlOdbc& db);
    // True when a row (the trailing new row excepted) has state 1, 2 or 3.
    virtual bool IsModified() const;
    // After the default click handling (default: nothing).
    virtual void OnAfterClick(Qt::KeyboardModifiers modifiers, int x, int y, bool leftButton);
    // Whether a pool entry is offered in a drop-down (default: yes).
    virtual bool AcceptOption(const QString& text, int itemValue);

signals:
    // A left click made another row current; not sent for new rows (state 3)
    // nor for clicks on a row's icon that the screen handled.
    void currentRowChanged(int previousRow, int currentRow);
    // A double click on a row in a column that is not editable, outside the
    // icon area.
    void rowDoubleClicked(int previousRow, int currentRow);
    // Every right-button press on the grid, at its screen position.
    void rightButtonPressed(Qt::KeyboardModifiers modifiers, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs the double-click handling for a press at x.
    void OnDoubleClick(int x);
    // Opens the editor on the current cell when the row-state rules allow it.
    bool OpenEditor();
    // Gives the grid the focus; an editor that had it commits first.
    void FocusGrid();

    // Set by a click in the icon area until OnIconClick clears it.
    bool m_bIconClick = false;
    // False after ValidateEdit refused the last commit.
    bool m_bValidated = true;
    bool m_bModified = false;

private:
    struct Column {
        QString title;
        int index = 0;
        int width = 0;
        bool editable = false;
        bool hasOptions = false;
        int firstOption = 0;
        int lastOption = 0;
    };
    struct Option {
        QString text;
        int value = 0;
    };

    // A column as it is laid out at the current scroll position.
    struct DrawnColumn {
        int column;
        int left;
        int width;
    };
    // The drawn columns left to right, up to and including the first one
    // that reaches past the client width.
    QVector<DrawnColumn> DrawnColumns() const;
    // Width of the icon area at the left of the rows (0 without icons).
    int IconWidth() const;
    // The column whose right border lies within 2 pixels of x in the header.
    int ResizeCandidateAt(int x, int y) const;
    void ScrollRows(int firstRow);

    bool ValidColumn(int column) const { return column >= 0 && column < m_nStride; }
    bool ValidRow(int storageRow) const { return storageRow >= 0 && storageRow < m_states.size(); }
    const QVector<int>& ViewList() const { return m_bFilter ? m_filter : m_order; }
    void RebuildFilter();
    // Rows that count for IsModified and OnAfterSave.
    int SavedRowCount() const;
    void UpdateScrollBars();
    void SetSelectedOnly(int storageRow);
    void ToggleSelected(int storageRow);
    void InvalidateSortKeys() { m_nSortKeyColumn = -1; }
    void ScrollRowsBy(int delta);
    void ScrollColumnsBy(int delta);
    void MoveEditor(int direction);
    void ReopenEditor();
    void HideEditors();
    void OnEditorFocusLost();
    QRect EditorRect() const;
    void DrawGrid(QPainter& painter);
    void DrawHeader(QPainter& painter, int rowHeight, int clientWidth);
    void DrawRows(QPainter& painter, int rowHeight, int rowsShown);
    void OnVerticalScroll(int value);
    void OnHorizontalScroll(int value);

    QVector<Column> m_columns;
    int m_nExtra = 0;
    int m_nStride = 0;
    QVector<QString> m_cells;
    QVector<int> m_states;
    QVector<int> m_order;
    QVector<int> m_filter;
    QVector<int> m_selection;
    QVector<char> m_selected;  // per storage row, mirrors m_selection
    QVector<Option> m_options;
    QVector<GridStatement> m_statements;
    QVector<QIcon> m_icons;

    int m_nCurrentRow = -1;
    int m_nCurrentStorageRow = -1;
    int m_nCurrentColumn = -1;
    int m_nPreviousRow = -1;
    int m_nFirstRow = 0;
    int m_nFirstColumn = 0;
    int m_nFixedColumn = -1;
    int m_nSortColumn = -1;
    bool m_bSorted = false;
    bool m_bSortable = true;
    bool m_bFilter = false;
    QString m_sFilter;
    bool m_bClickable = true;
    int m_nEditMode = 1;
    bool m_bEditArmed = false;

    // Sort keys (GBK encodings) of one column, kept until a cell of that
    // column or the set of rows changes.
    int m_nSortKeyColumn = -1;
    QVector<QByteArray> m_sortKeys;

    // Column resizing in the header.
    int m_nResizeColumn = -1;
    int m_nResizeStartX = 0;
    int m_nResizeX = 0;

    // In-place editing: the cell being edited and its text before.
    QLineEdit* m_edit = nullptr;
    QComboBox* m_combo = nullptr;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    QString m_sOldText;
    bool m_bEditorActive = false;  // an editor holds the input focus
    bool m_bInFocusHandling = false;

    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
    QFont m_cellFont;
    void SetCellFontSize(int pixels);
    // Cell texts laid out once and kept for the following repaints, by text
    // and cell width (see DrawItemText).  A text of characters that need no
    // shaping is put together from the glyphs of its single characters
    // (m_glyphs); any other text is laid out whole by Qt (complex).
    struct LaidText {
        QList<QGlyphRun> runs;
        QStaticText complex;
        bool shaped = false;  // true: draw `complex`
    };
    struct CharGlyph {
        int font = -1;  // index into m_glyphFonts; -1: the character needs shaping
        quint32 glyph = 0;
        qreal advance = 0;
    };
    CharGlyph GlyphOf(char32_t c);
    LaidText LayOut(const QString& text, int width, const QTransform& transform);
    QHash<std::pair<QString, int>, LaidText> m_textCache;
    QHash<char32_t, CharGlyph> m_glyphs;
    QList<QRawFont> m_glyphFonts;
};
