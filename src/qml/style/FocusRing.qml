import QtQuick
import QtQuick.Controls.Material as M

/** The keyboard focus ring of a whole window, made once by the root and laid over every screen
    and popup: it follows the window's active focus item while that item was reached from the
    keyboard (a control's visualFocus, a text field focused by Tab or a shortcut, or an item that
    sets keyboardFocusRing, such as a list row moved to with the arrow keys). Plain rectangles, so
    it draws alike on every renderer and in both themes: an accent ring with a thin ring in the
    background colour inside it, which keeps it visible on pictures and tinted rows. It lies
    inside the item's bounds, like the rest of a control's look. */
Item {
    id: ring

    // The window whose focus is shown.
    required property Window window
    readonly property Item target: ring.window ? ring.window.activeFocusItem : null
    readonly property bool shown: ring.target !== null && ring._wants(ring.target)

    // Any item may have the focus: what it offers is looked up by name.
    function _wants(item: Item): bool {
        if (!item.visible || !item.enabled || item.width <= 0 || item.height <= 0)
            return false;
        if (item["visualFocus"] !== undefined) // qmllint disable type
            return item["visualFocus"];
        const reason = item["focusReason"];
        if (reason !== undefined)
            return reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason || reason === Qt.ShortcutFocusReason;
        return item["keyboardFocusRing"] === true;
    }

    // Drawn inside the item's own bounds (never over its neighbours), and cut to the views that
    // clip it, so a row scrolled half out of its list shows only the part that is in view.
    function place(): void {
        if (!ring.shown || !ring.parent)
            return;
        let r = ring.target.mapToItem(ring.parent, 0, 0, ring.target.width, ring.target.height);
        for (let p = ring.target.parent; p; p = p.parent) {
            if (!p.clip)
                continue;
            const c = p.mapToItem(ring.parent, 0, 0, p.width, p.height);
            const left = Math.max(r.x, c.x);
            const top = Math.max(r.y, c.y);
            const right = Math.min(r.x + r.width, c.x + c.width);
            const bottom = Math.min(r.y + r.height, c.y + c.height);
            r = Qt.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top));
        }
        ring.x = Math.round(r.x);
        ring.y = Math.round(r.y);
        ring.width = Math.round(r.width);
        ring.height = Math.round(r.height);
    }

    objectName: "focus_ring"
    visible: ring.shown && ring.width > 4 && ring.height > 4
    z: 1000000
    enabled: false

    onTargetChanged: ring.place()
    onShownChanged: ring.place()

    // Rows scroll and columns slide: the ring is placed again before each frame is drawn, and
    // only while it is shown.
    Connections {
        target: ring.window
        enabled: ring.shown

        function onAfterAnimating() {
            ring.place();
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Math.min(10, height / 2)
        color: "transparent"
        border.width: 2
        border.color: ring.M.Material.accentColor

        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: Math.max(0, parent.radius - 2)
            color: "transparent"
            border.width: 1
            border.color: ring.M.Material.background
        }
    }
}
