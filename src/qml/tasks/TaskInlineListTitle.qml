import QtQuick
import QtQuick.Controls
import Velkin

/** A custom list's title in the pane header; a click turns it into a field: Enter or leaving the field commits, Escape cancels. */
Item {
    id: root

    required property string listId
    required property string currentTitle
    property int pixelSize: 28

    property bool isEditing: false
    property bool skipNextBlurCommit: false

    // The trimmed text differs from the title and is not empty; the host renames.
    signal rename(string title)

    function startEdit() {
        editor.text = root.currentTitle
        root.isEditing = true
        editor.selectAll()
        // Qt 6.4's linter takes Qt.callLater for a property, not a method.
        Qt.callLater(function() { // qmllint disable type
            if (root.isEditing)
                editor.forceActiveFocus()
        })
    }
    function commitEdit() {
        if (!root.isEditing)
            return
        const text = editor.text.trim()
        root.isEditing = false
        if (text !== "" && text !== root.currentTitle)
            root.rename(text)
        else
            editor.text = root.currentTitle
    }
    function cancelEdit() {
        if (!root.isEditing)
            return
        root.skipNextBlurCommit = true
        root.isEditing = false
        editor.text = root.currentTitle
        editor.focus = false
    }

    implicitHeight: Math.max(titleLabel.implicitHeight, editor.implicitHeight)
    implicitWidth: titleRow.implicitWidth + 16

    onListIdChanged: {
        root.isEditing = false
        root.skipNextBlurCommit = false
        editor.text = root.currentTitle
    }
    onCurrentTitleChanged: if (!root.isEditing) editor.text = root.currentTitle

    Rectangle {
        id: restBox
        visible: !root.isEditing
        width: Math.min(root.width, titleRow.implicitWidth + 16)
        height: parent.height
        radius: 8
        color: hover.hovered ? AppTheme.withAlphaFraction("white", 0.16) : "transparent"
        Behavior on color { ColorAnimation { duration: 140 } }

        Row {
            id: titleRow
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            spacing: 6
            Label {
                id: titleLabel
                textFormat: Text.PlainText
                objectName: "listTitleLabel"
                width: Math.min(implicitWidth, root.width - 16 - (pencil.visible ? pencil.width + 6 : 0))
                text: root.currentTitle
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: root.pixelSize
                font.bold: true
                color: "white"
                style: Text.Raised
                styleColor: AppTheme.withAlphaFraction("black", 0.25)
            }
            Label {
                id: pencil
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                visible: hover.hovered
                text: "edit"
                font.family: Icons.family
                Accessible.ignored: true
                font.pixelSize: 18
                color: "white"
            }
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.IBeamCursor
        }
        TapHandler {
            onTapped: root.startEdit()
        }
        ToolTip.visible: hover.hovered
        ToolTip.text: "Click to rename list"
        ToolTip.delay: 600
    }

    TextField {
        id: editor
        objectName: "listTitleEditor"
        visible: root.isEditing
        width: root.width
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: root.pixelSize
        font.bold: true
        color: "white"
        padding: 4
        leftPadding: 8
        background: Rectangle {
            radius: 8
            color: AppTheme.withAlphaFraction("white", 0.16)
            border.color: "white"
            border.width: 1
        }
        onAccepted: root.commitEdit()
        Keys.onEscapePressed: function(event) {
            if (root.isEditing) {
                root.cancelEdit()
                event.accepted = true
            } else {
                event.accepted = false
            }
        }
        onActiveFocusChanged: {
            if (activeFocus)
                return
            if (root.skipNextBlurCommit)
                root.skipNextBlurCommit = false
            else
                root.commitEdit()
        }
    }
}
