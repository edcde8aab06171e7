/*
 * Gives menu items the toolbar's pictures. LoadToolBar appends icons to m_pictures and maps each
 * non-zero command to its index in m_commandPicture. ConvertMenu walks a menu tree and gives every
 * plain item the picture of the command in its QAction::data(), or the checked picture when it is
 * checkable and has none. ConvertMenu marks each action with a dynamic property, so calling it
 * again on every menu show handles only actions added since, and m_items records each action once.
 */
#include "DrawMenu.h"

#include <QAction>
#include <QMenu>

namespace {
// The name of the dynamic property that marks an action as already converted.
const char* const kConverted = "tessariumConverted";
// Item texts are kept to 127 bytes, as the item records always were.
QString ItemText(const QString& text) { return text.left(127); }
}  // namespace

// Example: on an empty set, commands {1, 3, 0, 7} map 1→0, 3→1 and 7→2; the gap uses no picture. A
// second call offsets by the current m_pictures.size(). A command that appears twice keeps its
// last index.
void CDrawMenu::LoadToolBar(const QVector<int>& commands, const QVector<QIcon>& pictures)
{
    int picture = 0;
    for (int command : commands) {
        if (command == 0)
            continue;
        m_commandPicture.insert(command, m_pictures.size() + picture);
        ++picture;
    }
    m_pictures += pictures;
}

QIcon CDrawMenu::Picture(int command) const
{
    const int index = PictureIndex(command);
    // The range check covers a command list with more non-zero entries than pictures given, which
    // would map commands to indexes past the list.
    return index >= 0 && index < m_pictures.size() ? m_pictures[index] : QIcon();
}

void CDrawMenu::ConvertMenu(QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    // Actions are walked last to first. A submenu's own items are therefore recorded in m_items
    // before the record of the submenu entry itself.
    for (int i = actions.size() - 1; i >= 0; --i) {
        QAction* action = actions[i];
        if (action->property(kConverted).toBool())
            continue;
        // The mark is set before recursing, so the action is skipped on later calls whatever its
        // kind.
        action->setProperty(kConverted, true);
        Item item;
        item.text = ItemText(action->text());
        if (action->menu()) {
            ConvertMenu(action->menu());
            item.picture = kSubmenu;
        } else if (action->isSeparator()) {
            item.text = QStringLiteral("--");
            item.picture = kSeparator;
        } else {
            item.command = action->data().toInt();
            item.picture = PictureIndex(item.command);
            if (item.picture >= 0)
                action->setIcon(m_pictures[item.picture]);
            else if (action->isCheckable() && !m_checked.isNull())
                action->setIcon(m_checked);
            action->setIconVisibleInMenu(true);
        }
        m_items.append(item);
    }
}
