import QtQuick

/** A popup (dialog, sheet, drawer, menu or notice) built the first time it is wanted and kept
    from then on, so that the hidden ones cost nothing while the app starts. The popup is written
    inside, as the default property, or named by address (`source`, with `properties` for its
    initial values): by address the engine does not even read the popup's file, and the files it
    uses, before the first frame. get() builds it if needed and returns it; `built` follows the
    building, for connecting the popup's signals. The holder itself is an empty, invisible item:
    a popup finds its window through the item it belongs to. */
Item {
    id: lazy

    default property Component popup
    // By address: resolved by the caller (Qt.resolvedUrl), read when first wanted.
    property url source
    property var properties: ({})
    // The built popup; null until get() is first called.
    property QtObject item: null

    signal built(QtObject popup)

    function get() {
        if (lazy.item)
            return lazy.item;
        const component = lazy.popup ? lazy.popup : Qt.createComponent(lazy.source);
        if (component.status === Component.Error)
            console.warn(component.errorString());
        lazy.item = component.createObject(lazy, lazy.properties);
        lazy.built(lazy.item);
        return lazy.item;
    }

    visible: false
    width: 0
    height: 0
}
