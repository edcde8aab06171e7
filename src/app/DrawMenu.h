#pragma once
// Menus that carry the toolbar's pictures: CDrawMenu keeps which command has
// which picture and gives every menu item whose command has one its picture
// when the menu is shown.  The drawing itself is the platform's menu style.

#include <QHash>
#include <QIcon>
#include <QString>
#include <QVector>

class QAction;
class QMenu;

class CDrawMenu {
public:
    // Kinds of item record besides a picture number.
    static constexpr int kSeparator = -3;
    static constexpr int kSubmenu = -4;
    static constexpr int kNoPicture = -1;

    // One converted menu item.
    struct Item {
        int picture = kNoPicture;
        int command = 0;
        QString text;
    };

    // Loads a picture set: picture n belongs to the n-th command of
    // `commands` (commands 0 are gaps and have no picture).
    void LoadToolBar(const QVector<int>& commands, const QVector<QIcon>& pictures);
    // The picture shown beside checked items.
    void SetCheckedPicture(const QIcon& icon) { m_checked = icon; }

    // Gives every item of `menu` (and of its submenus, last to first) its
    // command's picture and records it.  A menu item carries its command
    // in QAction::data(); items converted before are left alone.
    void ConvertMenu(QMenu* menu);

    // The picture of a command, or a null icon.
    QIcon Picture(int command) const;
    int PictureIndex(int command) const { return m_commandPicture.value(command, kNoPicture); }
    const QVector<Item>& Items() const { return m_items; }

private:
    QHash<int, int> m_commandPicture;
    QVector<QIcon> m_pictures;
    QIcon m_checked;
    QVector<Item> m_items;
};
