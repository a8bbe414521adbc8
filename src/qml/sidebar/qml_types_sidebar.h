// Tells QML about the sidebar's and the settings drawer's view types: the sidebar and drawer view
// models, the row models they own, and the folder auto-expand helper.
#pragma once

#include "sidebar_folder_auto_expand.h"
#include "sidebar_folder_model.h"
#include "sidebar_list_model.h"
#include "qml/settings/sidebar_settings_view_model.h"
#include "sidebar_view_model.h"

#include <QQmlEngine>

struct SidebarViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(SidebarViewModel)
    QML_NAMED_ELEMENT(SidebarViewModel)
};

struct SettingsDrawerViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(SettingsDrawerViewModel)
    QML_NAMED_ELEMENT(SettingsDrawerViewModel)
};

struct SidebarFolderAutoExpandForeign
{
    Q_GADGET
    QML_FOREIGN(SidebarFolderAutoExpand)
    QML_NAMED_ELEMENT(SidebarFolderAutoExpand)
};

struct SidebarListModelForeign
{
    Q_GADGET
    QML_FOREIGN(SidebarListModel)
    QML_NAMED_ELEMENT(SidebarListModel)
    QML_UNCREATABLE("Owned by SidebarViewModel")
};

struct SidebarFolderModelForeign
{
    Q_GADGET
    QML_FOREIGN(SidebarFolderModel)
    QML_NAMED_ELEMENT(SidebarFolderModel)
    QML_UNCREATABLE("Owned by SidebarViewModel")
};
