import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velkin

/** The root window: the sign-in screen while nobody is signed in and demo mode is off, the home
    shell otherwise. A dark-mode switch cross-fades from the old look without rebuilding either. */
ApplicationWindow {
    id: root

    // Tests set this to 0 so the switch ends at once.
    property int themeAnimationDuration: 200

    width: 1280
    height: 720
    visible: true
    title: "Velkin"
    color: AppTheme.screenBackground

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.accent
    Material.background: AppTheme.background
    Material.foreground: AppTheme.onBackground

    Binding {
        target: AppTheme
        property: "dark"
        value: TodoController.isDarkMode
    }

    // Created first so that it sees the switch before any view redraws.
    ThemeSnapshot {
        id: themeSnapshot

        objectName: "theme_snapshot"
        anchors.fill: parent
        z: 1000
        visible: hasFrame
        opacity: 0

        onCaptured: {
            themeFade.stop();
            opacity = 1;
            themeFade.start();
        }

        NumberAnimation on opacity {
            id: themeFade

            running: false
            to: 0
            duration: root.themeAnimationDuration
            easing.type: Easing.Linear
            onFinished: themeSnapshot.clear()
        }
    }

    DevicePreviewFrame {
        anchors.fill: parent
        controller: TodoController

        Loader {
            id: route

            objectName: "root_route"
            anchors.fill: parent
            // Nothing until the offline cache has told whether someone is signed in: a restored
            // session opens straight on the home shell, without the sign-in screen in between. Read
            // from the controller in one binding: a property between them may still hold the old value.
            sourceComponent: TodoController.isRestoringCache ? null
                           : !TodoController.hasCurrentUser && !TodoController.isDemoMode ? signInComponent
                           : homeComponent
        }
    }

    Component {
        id: signInComponent

        SignInScreen {}
    }

    Component {
        id: homeComponent

        HomeShell {}
    }
}
