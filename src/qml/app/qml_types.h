// The one place that tells QML about the C++ types that live outside the QML module: the controller
// and the theme as singletons (instances created by the app entry or a test before QML loads) and
// the landscape items. The module's own types carry QML_ELEMENT in their headers.
#pragma once

#include "state/todo_controller.h"
#include "theme/app_theme.h"
#include "theme/frosted_landscape_item.h"
#include "theme/scenic_landscape_item.h"

#include <QQmlEngine>

struct TodoControllerForeign
{
    Q_GADGET
    QML_FOREIGN(TodoController)
    QML_NAMED_ELEMENT(TodoController)
    QML_SINGLETON
public:
    static inline TodoController *instance = nullptr;
    static TodoController *create(QQmlEngine *, QJSEngine *)
    {
        Q_ASSERT_X(instance, "TodoController", "set TodoControllerForeign::instance before loading QML");
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
};

struct AppThemeForeign
{
    Q_GADGET
    QML_FOREIGN(AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
public:
    static inline AppTheme *instance = nullptr;
    static AppTheme *create(QQmlEngine *, QJSEngine *)
    {
        Q_ASSERT_X(instance, "AppTheme", "set AppThemeForeign::instance before loading QML");
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
};

struct ScenicLandscapeItemForeign
{
    Q_GADGET
    QML_FOREIGN(ScenicLandscapeItem)
    QML_NAMED_ELEMENT(ScenicLandscape)
};

struct FrostedLandscapeItemForeign
{
    Q_GADGET
    QML_FOREIGN(FrostedLandscapeItem)
    QML_NAMED_ELEMENT(FrostedLandscape)
};
