import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material as M
import Velkin

/** What the app shows while nobody is signed in and demo mode is off: a frosted card over the
    savanna with Google sign-in, the offline demo and the connection test. Keeps no state; every
    control calls one controller command. */
Item {
    id: root

    readonly property bool authLoading: TodoController.isAuthLoading
    readonly property bool pinging: TodoController.isPinging

    objectName: "sign_in_screen"

    ScenicLandscape {
        id: landscape

        objectName: "sign_in_landscape"
        anchors.fill: parent
        themeId: 0
        dimmed: TodoController.isDarkMode
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: card

            objectName: "sign_in_card"
            width: Math.min(420, scroller.width - 32)
            height: cardColumn.implicitHeight + 56
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.contentHeight - height) / 2)

            // The landscape behind the card, blurred (sigma 18) and cut to the card's rounded shape.
            FrostedLandscape {
                objectName: "sign_in_frost"
                anchors.fill: parent
                themeId: landscape.themeId
                dimmed: landscape.dimmed
                sceneSize: Qt.size(landscape.width, landscape.height)
                sceneOffset: Qt.point(card.x - scroller.contentX, card.y - scroller.contentY)
                blurSigma: 18
                cornerRadius: 24
            }

            // The translucent panel over the frosted scene.
            Rectangle {
                anchors.fill: parent
                radius: 24
                color: AppTheme.withAlphaFraction(AppTheme.surface, AppTheme.dark ? 0.72 : 0.78)
                border.width: 1
                border.color: AppTheme.withAlphaFraction(ShellColors.white, AppTheme.dark ? 0.12 : 0.5)
            }

            ColumnLayout {
                id: cardColumn

                anchors.fill: parent
                anchors.margins: 28
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Rectangle {
                        objectName: "sign_in_logo"
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 44
                        radius: 12
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop {
                                position: 0
                                color: ShellColors.logoGradientStart
                            }
                            GradientStop {
                                position: 1
                                color: ShellColors.logoGradientEnd
                            }
                        }

                        IconGlyph {
                            anchors.centerIn: parent
                            name: "check"
                            size: 28
                            color: ShellColors.white
                        }
                    }

                    ColumnLayout {
                        spacing: 1

                        Label {
                            textFormat: Text.PlainText
                            text: "Velkin"
                            font.bold: true
                            font.pixelSize: 22
                            color: AppTheme.onSurface
                        }

                        Label {
                            textFormat: Text.PlainText
                            text: AppSettings.webDomain
                            font.pixelSize: 12
                            color: AppTheme.onSurfaceVariant
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    IconButton {
                        objectName: "sign_in_theme_toggle"
                        iconName: TodoController.isDarkMode ? "light_mode" : "dark_mode"
                        iconSize: 22
                        tip: TodoController.isDarkMode ? "Switch to light theme" : "Switch to dark theme"
                        onClicked: TodoController.toggleDarkMode()
                    }
                }

                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    text: "Stay organized across PC, Android, iPhone, and iPad with real-time cloud sync."
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    lineHeight: 1.25
                    color: AppTheme.onSurface
                }

                MessageBox {
                    objectName: "sign_in_error_box"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    visible: TodoController.authErrorMessage !== ""
                    tint: ShellColors.danger
                    icon: "error_outline"
                    message: TodoController.authErrorMessage
                }

                Button {
                    id: googleButton

                    objectName: "sign_in_google_button"
                    Layout.fillWidth: true
                    Layout.topMargin: 22
                    Layout.preferredHeight: 48
                    enabled: !root.authLoading
                    text: root.authLoading ? "Signing in..." : "Continue with Google"
                    onClicked: TodoController.requestSignInWithGoogle()
                    topInset: 0
                    bottomInset: 0
                    background: Rectangle {
                        radius: 12
                        color: googleButton.enabled ? ShellColors.googleButton
                                                    : AppTheme.withAlphaFraction(ShellColors.googleButton, 0.6)
                    }
                    contentItem: RowLayout {
                        spacing: 10

                        Item {
                            Layout.fillWidth: true
                        }

                        BusyIndicator {
                            objectName: "sign_in_google_spinner"
                            visible: root.authLoading
                            running: visible
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            // The ring fills the 20 pixels instead of an 8-pixel one inside padding.
                            padding: 0
                            M.Material.accent: ShellColors.white
                        }

                        IconGlyph {
                            visible: !root.authLoading
                            name: "login"
                            color: ShellColors.white
                        }

                        Label {
                            textFormat: Text.PlainText
                            text: googleButton.text
                            color: ShellColors.white
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }

                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }

                // While the browser sign-in waits: the way out of it.
                Button {
                    objectName: "sign_in_cancel_button"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    visible: TodoController.isSigningInWithBrowser
                    text: "Cancel"
                    flat: true
                    onClicked: TodoController.cancelSignIn()
                }

                Button {
                    id: demoButton

                    objectName: "sign_in_demo_button"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    Layout.preferredHeight: 44
                    enabled: !root.authLoading
                    text: "Continue in Offline Demo Mode"
                    flat: true
                    topInset: 0
                    bottomInset: 0
                    onClicked: TodoController.enterDemoMode()
                    background: Rectangle {
                        radius: 12
                        color: demoButton.hovered ? AppTheme.withAlphaFraction(AppTheme.primary, AppTheme.hoverStateOpacity)
                                                  : "transparent"
                        border.width: 1
                        border.color: demoButton.enabled ? AppTheme.outline
                                    : AppTheme.withAlphaFraction(AppTheme.onSurface, AppTheme.disabledContainerOpacity)
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        opacity: demoButton.enabled ? 1 : AppTheme.disabledContentOpacity

                        Item {
                            Layout.fillWidth: true
                        }

                        IconGlyph {
                            name: "explore"
                            color: AppTheme.primary
                        }

                        Label {
                            textFormat: Text.PlainText
                            text: demoButton.text
                            color: AppTheme.primary
                            font.weight: Font.Medium
                        }

                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }

                Button {
                    id: pingButton

                    objectName: "sign_in_ping_button"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.preferredHeight: 40
                    enabled: !root.pinging
                    text: root.pinging ? "Pinging Appwrite..." : "Test Appwrite Connection (ping)"
                    flat: true
                    topInset: 0
                    bottomInset: 0
                    onClicked: TodoController.requestPing()
                    contentItem: RowLayout {
                        spacing: 8
                        opacity: pingButton.enabled ? 1 : AppTheme.disabledContentOpacity

                        Item {
                            Layout.fillWidth: true
                        }

                        BusyIndicator {
                            objectName: "sign_in_ping_spinner"
                            visible: root.pinging
                            running: visible
                            Layout.preferredWidth: 18
                            Layout.preferredHeight: 18
                            padding: 0
                        }

                        IconGlyph {
                            visible: !root.pinging
                            name: "cell_tower"
                            size: 18
                            color: AppTheme.onSurfaceVariant
                        }

                        Label {
                            textFormat: Text.PlainText
                            text: pingButton.text
                            color: AppTheme.onSurfaceVariant
                            font.pixelSize: 13
                        }

                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }

                MessageBox {
                    objectName: "sign_in_ping_result"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    visible: TodoController.pingMessage !== ""
                    tint: TodoController.lastPingSucceeded ? ShellColors.success : ShellColors.danger
                    icon: TodoController.lastPingSucceeded ? "check_circle" : "error_outline"
                    message: TodoController.pingMessage
                }

                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    Layout.topMargin: 18
                    text: "Powered by Appwrite Cloud (fra) • Row-Level Security"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: AppTheme.onSurfaceVariant
                }

                Button {
                    id: privacyButton

                    objectName: "sign_in_privacy_button"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    flat: true
                    text: "Privacy Policy"
                    onClicked: privacyDialog.get().open()
                    contentItem: RowLayout {
                        spacing: 6

                        IconGlyph {
                            name: "privacy_tip"
                            size: 16
                            color: AppTheme.primary
                        }

                        Label {
                            textFormat: Text.PlainText
                            text: privacyButton.text
                            font.pixelSize: 13
                            color: AppTheme.primary
                        }
                    }
                }
            }
        }
    }

    LazyPopup {
        id: privacyDialog

        PrivacyPolicyDialog {
        }
    }

    // A tinted box with an icon and a message in the same colour.
    component MessageBox: Rectangle {
        id: box

        property color tint
        property string icon
        property string message

        implicitHeight: boxRow.implicitHeight + 20
        radius: 10
        color: AppTheme.withAlphaFraction(box.tint, 0.1)
        border.width: 1
        border.color: AppTheme.withAlphaFraction(box.tint, 0.35)

        RowLayout {
            id: boxRow

            anchors.fill: parent
            anchors.margins: 10
            spacing: 8

            IconGlyph {
                Layout.alignment: Qt.AlignTop
                name: box.icon
                size: 18
                color: box.tint
            }

            Label {
                textFormat: Text.PlainText
                objectName: box.objectName + "_text"
                Layout.fillWidth: true
                text: box.message
                maximumLineCount: 6
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: box.tint
            }
        }
    }
}
