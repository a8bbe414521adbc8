pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl

/** Material's combo box without the elevation effect: the field and its drop-down list are plain
    surfaces, and hover and focus are drawn on the field. */
T.ComboBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    topInset: 6
    bottomInset: 6

    leftPadding: padding + (!control.mirrored || !indicator || !indicator.visible ? 0 : indicator.width + spacing)
    rightPadding: padding + (control.mirrored || !indicator || !indicator.visible ? 0 : indicator.width + spacing)

    M.Material.background: flat ? "transparent" : undefined
    M.Material.foreground: flat ? undefined : M.Material.primaryTextColor

    delegate: MenuItem {
        required property var model
        required property int index

        width: ListView.view.width
        text: control.textRole ? model[control.textRole] : model.modelData
        M.Material.foreground: control.currentIndex === index ? ListView.view.contentItem.M.Material.accent
                                                              : ListView.view.contentItem.M.Material.foreground
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
    }

    indicator: ColorImage {
        x: control.mirrored ? control.padding : control.width - width - control.padding
        y: control.topPadding + (control.availableHeight - height) / 2
        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
        source: "qrc:/qt-project.org/imports/QtQuick/Controls/Material/images/drop-indicator.png"
    }

    contentItem: T.TextField {
        padding: 6
        leftPadding: control.editable ? 2 : control.mirrored ? 0 : 12
        rightPadding: control.editable ? 2 : control.mirrored ? 12 : 0

        text: control.editable ? control.editText : control.displayText

        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse

        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
        selectionColor: control.M.Material.accentColor
        selectedTextColor: control.M.Material.primaryHighlightedTextColor
        verticalAlignment: Text.AlignVCenter

        cursorDelegate: CursorDelegate {}
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: control.M.Material.buttonHeight
        radius: control.flat ? 0 : 4
        color: !control.editable ? control.M.Material.dialogColor : "transparent"
        border.width: control.flat || control.editable ? 0 : 1
        border.color: control.M.Material.dividerColor

        Rectangle {
            visible: control.editable
            y: parent.y + control.baselineOffset
            width: parent.width
            height: control.activeFocus ? 2 : 1
            color: control.editable && control.activeFocus ? control.M.Material.accentColor
                                                           : control.M.Material.hintTextColor
        }
        StateLayer {
            anchors.fill: parent
            radius: parent.radius
            control: control
            pressed: control.pressed
        }
    }

    popup: T.Popup {
        y: control.editable ? control.height - 5 : 0
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        transformOrigin: Item.Top
        topMargin: 12
        bottomMargin: 12
        verticalPadding: 4

        M.Material.theme: control.M.Material.theme
        M.Material.accent: control.M.Material.accent
        M.Material.primary: control.M.Material.primary

        enter: Transition {
            NumberAnimation { property: "scale"; from: 0.9; easing.type: Easing.OutQuint; duration: 220 }
            NumberAnimation { property: "opacity"; from: 0.0; easing.type: Easing.OutCubic; duration: 150 }
        }
        exit: Transition {
            NumberAnimation { property: "scale"; to: 0.9; easing.type: Easing.OutQuint; duration: 220 }
            NumberAnimation { property: "opacity"; to: 0.0; easing.type: Easing.OutCubic; duration: 150 }
        }

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0

            T.ScrollIndicator.vertical: M.ScrollIndicator {}
        }

        background: Rectangle {
            radius: 4
            color: control.M.Material.dialogColor

            SurfaceShadow { radius: parent.radius; depth: 4 }
        }
    }
}
