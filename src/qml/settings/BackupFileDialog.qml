import QtQuick
import QtQuick.Dialogs
import Velkin

/** The file dialog of the drawer's exports and imports. Built the first time one is asked for,
    so that the dialogs module is loaded only then, not with the drawer. */
FileDialog {
    id: dialog

    // "exportJson", "exportIcs", "importJson" or "importIcs": what the accepted file is for.
    property string action

    function pick(what: string): void {
        dialog.action = what;
        dialog.fileMode = what.startsWith("export") ? FileDialog.SaveFile : FileDialog.OpenFile;
        const ics = what.endsWith("Ics");
        dialog.nameFilters = ics ? ["iCalendar files (*.ics)", "All files (*)"]
                                 : ["Velkin exports (*.json)", "All files (*)"];
        dialog.open();
    }

    objectName: "settings_backup_file_dialog"

    onAccepted: {
        if (action === "exportJson")
            TodoController.exportWorkspaceJson(selectedFile);
        else if (action === "exportIcs")
            TodoController.exportICalendar(selectedFile);
        else if (action === "importJson")
            TodoController.importWorkspaceJson(selectedFile);
        else if (action === "importIcs")
            TodoController.importICalendar(selectedFile);
    }
}
