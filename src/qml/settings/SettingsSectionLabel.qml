import QtQuick
import QtQuick.Controls

/** A section heading of the settings drawer, in small bold capitals. */
Label {
    textFormat: Text.PlainText
    font.pixelSize: 11
    font.weight: Font.Bold
    font.letterSpacing: 0.6
    font.capitalization: Font.AllUppercase
}
