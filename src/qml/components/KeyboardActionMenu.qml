pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

/** A context menu built from a list of entries ({text, key, enabled, danger}); opened from a row
    by right-click, the Menu key or Shift+F10, driven by the arrow keys. Choosing an entry reports
    its key. The row that opened it gets the focus back when it closes. */
Menu {
    id: root

    property var entries: []
    // Gets the focus when the row is gone by the time the menu closes (moved or deleted).
    property Item fallbackFocus: null
    property Item _returnFocusTo: null

    signal chosen(string key)

    // Opens below the row's top-left corner (or under the pointer when a position is given).
    function openFor(item: Item, menuEntries, x, y): void {
        root.entries = menuEntries;
        root._returnFocusTo = item;
        if (x === undefined)
            root.popup(item, 12, Math.min(item.height, 28));
        else
            root.popup(item, x, y);
        root.currentIndex = 0;
    }

    // The row the menu came from, which no longer gets the focus back from this menu (another
    // menu opened from this one returns it instead).
    function handOff(): Item {
        const row = root._returnFocusTo;
        root._returnFocusTo = null;
        return row;
    }

    focus: true

    onClosed: {
        const back = root._returnFocusTo;
        root._returnFocusTo = null;
        if (back && back.visible)
            back.forceActiveFocus();
        else if (back && root.fallbackFocus && root.fallbackFocus.visible)
            root.fallbackFocus.forceActiveFocus();
    }

    Instantiator {
        model: root.entries

        delegate: MenuItem {
            id: entry

            required property var modelData

            objectName: "menu_entry_" + entry.modelData.key
            text: entry.modelData.text
            enabled: entry.modelData.enabled !== false
            Accessible.role: Accessible.MenuItem
            Accessible.name: entry.modelData.text
            onTriggered: root.chosen(entry.modelData.key)
        }

        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
