import QtQuick

/** A part that is hidden most of the time (a hover action, a drop badge): built the first time it
    is shown and kept from then on, so rows that never show it never build it. Shown or not, it
    takes the place its item would take. */
Loader {
    id: part

    // Whether the part shows now.
    property bool shown: false
    property bool _built: false

    onShownChanged: if (part.shown) part._built = true
    active: part.shown || part._built
    visible: part.shown
}
