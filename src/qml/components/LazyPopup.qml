import QtQuick

/** A popup (dialog, sheet or drawer) built the first time it is wanted and kept from then on, so
    that the hidden ones cost nothing while the app starts. The popup is written inside, as the
    default property; get() builds it if needed and returns it. The holder itself is an empty,
    invisible item: a popup finds its window through the item it belongs to. */
Item {
    id: lazy

    default property Component popup
    // The built popup; null until get() is first called.
    property QtObject item: null

    function get() {
        if (!lazy.item)
            lazy.item = lazy.popup.createObject(lazy);
        return lazy.item;
    }

    visible: false
    width: 0
    height: 0
}
