import QtQuick
import QtQuick.Controls
import Velkin

/** A floating one-line notice at the bottom of the window that hides itself after a while. */
Popup {
    id: root

    property string text
    property int noticeWidth: 340

    // Hides the notice shown now, then shows this text for the given time.
    function show(text: string, durationMs: int): void {
        root.close();
        root.text = text;
        hideTimer.interval = durationMs;
        root.open();
        hideTimer.restart();
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    // Above the list pane's "Add a task" bar (with its chip row), which it must not cover.
    y: parent ? parent.height - height - 112 : 0
    width: Math.min(root.noticeWidth, parent ? parent.width - 32 : root.noticeWidth)
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    enter: null
    exit: null

    background: Rectangle {
        radius: 10
        color: AppTheme.inverseSurface
    }

    contentItem: Label {
        textFormat: Text.PlainText
        objectName: "sidebar_notice_text"
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        text: root.text
        elide: Text.ElideRight
        maximumLineCount: 1
        color: AppTheme.onInverseSurface
    }

    Timer {
        id: hideTimer

        onTriggered: root.close()
    }
}
