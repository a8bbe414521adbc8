import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The in-app summary of the privacy policy with the full policy's address: open it in the
    browser or copy it. Declare it and call open(); a tap outside closes it. */
Dialog {
    id: root

    property string _notice: ""

    function _openInBrowser(): void {
        const opened = ExternalLinks.openHttpsUrl(AppSettings.privacyPolicyUrl);
        if (!root.visible)
            return;
        if (opened) {
            root.close();
            return;
        }
        ExternalLinks.copyToClipboard(AppSettings.privacyPolicyUrl);
        if (root.visible)
            root._notice = "Link copied to clipboard — open it in your browser.";
    }

    function _copyLink(): void {
        ExternalLinks.copyToClipboard(AppSettings.privacyPolicyUrl);
        if (root.visible)
            root._notice = "Privacy Policy URL copied to clipboard.";
    }

    objectName: "privacy_policy_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(460 + leftPadding + rightPadding, (parent ? parent.width : 500) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 700) - 32)
    padding: 24

    onAboutToShow: root._notice = ""

    Overlay.modal: Rectangle {
        color: AppTheme.withAlphaFraction(AppTheme.scrim, 0.45)
    }

    header: RowLayout {
        spacing: 10

        Item {
            Layout.preferredWidth: 14
        }

        IconGlyph {
            Layout.topMargin: 22
            name: "shield"
            size: 24
            color: AppTheme.primary
        }

        Label {
            textFormat: Text.PlainText
            Layout.topMargin: 22
            Layout.fillWidth: true
            text: "Privacy Policy"
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: AppTheme.onSurface
        }
    }

    // The policy is built with the dialog: it shows as soon as the dialog opens, so deferring the
    // content would gain nothing, and its rows size themselves by id.
    contentItem: Flickable { // qmllint disable deferred-property-id
        implicitHeight: policyColumn.implicitHeight
        contentHeight: policyColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: policyColumn

            width: parent.width
            spacing: 0

            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.bottomMargin: 14
                text: "Velkin collects only the data needed to sync your tasks across devices:"
                wrapMode: Text.Wrap
                color: AppTheme.onSurface
            }

            PolicyBullet {
                heading: "Account & Sync Data"
                paragraph: "When you sign in with Google, we store your user ID, name, email, tasks, subtasks, notes, lists, folders, and app preferences on Appwrite Cloud (Frankfurt, EU) protected by per-user Row-Level Security."
            }

            PolicyBullet {
                heading: "Android Widget Cache"
                paragraph: "Uncompleted tasks and list labels are cached in app-private device storage so your Home Screen Widget loads instantly."
            }

            PolicyBullet {
                heading: "Zero Ads or Tracking"
                paragraph: "We never sell your data, show ads, or use third-party analytics/tracking SDKs. Offline Demo Mode transmits no personal data."
            }

            PolicyBullet {
                heading: "Account & Data Deletion"
                paragraph: "Delete tasks, lists, or folders anytime in the app, or email " + AppSettings.feedbackEmail
                           + " to permanently delete your account and all cloud data within 30 days."
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: linkRow.implicitHeight + 12
                radius: 10
                color: AppTheme.withAlphaFraction(AppTheme.primary, 0.08)
                border.width: 1
                border.color: AppTheme.withAlphaFraction(AppTheme.primary, 0.24)

                RowLayout {
                    id: linkRow

                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 4
                    spacing: 4

                    TextEdit {
                        objectName: "privacy_policy_url"
                        Layout.fillWidth: true
                        text: AppSettings.privacyPolicyUrl
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        color: AppTheme.primary
                        selectionColor: AppTheme.withAlphaFraction(AppTheme.primary, 0.3)
                        selectedTextColor: AppTheme.onSurface
                        font.pixelSize: 13
                    }

                    IconButton {
                        objectName: "privacy_policy_copy_button"
                        iconName: "content_copy"
                        iconSize: 18
                        iconColor: AppTheme.primary
                        tip: "Copy Privacy Policy URL"
                        onClicked: root._copyLink()
                    }
                }
            }

            Label {
                textFormat: Text.PlainText
                objectName: "privacy_policy_notice"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: root._notice !== ""
                text: root._notice
                font.pixelSize: 12
                wrapMode: Text.Wrap
                color: AppTheme.primary
            }
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }

        Button {
            objectName: "privacy_policy_close_button"
            Layout.bottomMargin: 12
            text: "Close"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: root.close()
        }

        Button {
            id: openButton

            objectName: "privacy_policy_open_button"
            Layout.rightMargin: 20
            Layout.bottomMargin: 12
            highlighted: true
            text: "Open Full Policy"
            contentItem: RowLayout {
                spacing: 6

                IconGlyph {
                    name: "open_in_new"
                    size: 18
                    color: AppTheme.onPrimary
                }

                Label {
                    textFormat: Text.PlainText
                    text: openButton.text
                    color: AppTheme.onPrimary
                    font.weight: Font.Medium
                }
            }
            onClicked: root._openInBrowser()
        }
    }

    // One item of the summary: a semi-bold heading over a small paragraph.
    component PolicyBullet: ColumnLayout {
        id: bullet

        property string heading
        property string paragraph
        property color paragraphColor: AppTheme.withAlphaFraction(AppTheme.onSurface, 0.74)

        Layout.fillWidth: true
        Layout.bottomMargin: 12
        spacing: 3

        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: bullet.heading
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            color: AppTheme.onSurface
        }

        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: bullet.paragraph
            font.pixelSize: 13
            lineHeight: 1.4
            wrapMode: Text.Wrap
            color: bullet.paragraphColor
        }
    }
}
